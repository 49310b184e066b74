// Test helper: a program planted beside Grinlet.exe under the name of a system program (winhlp32.exe, say). Started,
// it leaves PROGRAM.ran beside its own file, and does nothing else.
#include <windows.h>

#include <string>
#include <vector>

int wmain() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    const std::wstring marker = std::wstring(path.data(), length) + L".ran";
    const HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(file);
    return 0;
}
