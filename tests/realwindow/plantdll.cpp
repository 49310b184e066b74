// Test helper: a DLL planted beside Grinlet.exe under the name of a system DLL (bcrypt.dll, say). Loaded, it leaves
// NAME.loaded beside its own file, from DllMain, and does nothing else.
#include <windows.h>

#include <string>
#include <vector>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(instance, path.data(), static_cast<DWORD>(path.size()));
    const std::wstring marker = std::wstring(path.data(), length) + L".loaded";
    const HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return TRUE;
}
