// Run-time helpers: the program's own path, path cutting and text conversion.
#include "SysUtils.h"

#include <windows.h>

#include <vector>

std::wstring ProgramFileName() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);  // long path: the name was cut, try again
    }
}

std::wstring ExtractFilePath(std::wstring_view path) {
    const auto delimiter = path.find_last_of(L"\\:");
    return std::wstring(delimiter == std::wstring_view::npos ? std::wstring_view() : path.substr(0, delimiter + 1));
}

std::wstring PathBesideProgram(std::wstring_view fileName) {
    return ExtractFilePath(ProgramFileName()).append(fileName);
}

std::string AnsiFromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

std::wstring WideFromAnsi(std::string_view text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(size, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}
