// Run-time helpers: the program's own path, path cutting, text conversion and the Windows version.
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

std::wstring IntToStr(int value) {
    const std::string digits = std::to_string(value);
    return std::wstring(digits.begin(), digits.end());
}

std::wstring WideFromAnsi(std::string_view text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(size, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

namespace {

// True when the path comes back whole from the ANSI code page, and fits where ANSI calls put it.
bool SurvivesAnsi(const std::wstring& path) {
    if (path.size() >= MAX_PATH) return false;
    BOOL lost = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), static_cast<int>(path.size()),
                                         nullptr, 0, nullptr, &lost);
    if (lost || size <= 0) return false;
    return WideFromAnsi(AnsiFromWide(path)) == path;
}

std::wstring ShortPathName(const std::wstring& path) {
    const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) return {};
    std::wstring shortPath(size, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), size);
    if (length == 0 || length >= size) return {};
    shortPath.resize(length);
    return shortPath;
}

// The path's short (8.3) form; empty when the volume has none.
std::wstring ShortFormOf(const std::wstring& path) {
    std::wstring shortPath = ShortPathName(path);
    // Windows reads a path longer than MAX_PATH only in its "\\?\" form.
    constexpr std::wstring_view longPrefix = L"\\\\?\\";
    if (shortPath.empty() && path.size() >= MAX_PATH && !path.starts_with(longPrefix)) {
        shortPath = ShortPathName(std::wstring(longPrefix) + path);
        if (shortPath.starts_with(longPrefix)) shortPath.erase(0, longPrefix.size());
    }
    return shortPath;
}

}  // namespace

std::wstring PathForAnsiProgram(const std::wstring& path) {
    if (SurvivesAnsi(path)) return path;
    const std::wstring shortPath = ShortFormOf(path);
    return !shortPath.empty() && SurvivesAnsi(shortPath) ? shortPath : path;
}

std::wstring PathWithinMaxPath(const std::wstring& path) {
    if (path.size() < MAX_PATH) return path;
    // Only the folders are shortened: the file's own name keeps its extension, by which the
    // shell chooses the program (a short name would end in ".HTM" instead of ".html").
    const std::wstring folder = ExtractFilePath(path);
    std::wstring shortFolder = ShortFormOf(folder);
    if (shortFolder.empty()) return path;
    if (shortFolder.back() != L'\\') shortFolder += L'\\';
    const std::wstring shortened = shortFolder + path.substr(folder.size());
    return shortened.size() < MAX_PATH ? shortened : path;
}

std::function<TWindowsVersion()> WindowsVersionFunction = [] {
    // GetVersionExW answers with the version that the manifest's supportedOS entries allow for.
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExW(&info)) return TWindowsVersion{};
    return TWindowsVersion{info.dwMajorVersion, info.dwMinorVersion};
};

TWindowsVersion WindowsVersion() { return WindowsVersionFunction(); }
