// A program that looks a function up at run time and imports it as well, as a direct call added beside the lookup
// would: tests/imports.sh must refuse it, naming the function.
#include <windows.h>

// Declared here: the build's headers, made for Windows 7, do not declare it.
extern "C" __declspec(dllimport) HANDLE WINAPI GetThreadDpiAwarenessContext();

int main() {
    const FARPROC lookedUp = GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetThreadDpiAwarenessContext");
    return lookedUp && GetThreadDpiAwarenessContext() ? 0 : 1;
}
