// Test helper, run under wine beside the program: waits until the program that owns a window of the
// given class waits for input (WaitForInputIdle), so that keys typed next are not lost to its start-up.
// Usage: waitidle.exe CLASS. Exit code 0 when idle, 1 when no such window shows within 10 s, 2 after 60 s more.
// It waits for the window as the scripts wait for a state: the X window can show a moment before another program
// finds the window by its class (seen with the test layers running side by side).
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: waitidle.exe CLASS\n", stderr);
        return 2;
    }
    HWND window = nullptr;
    for (int look = 0; look < 100 && !(window = FindWindowW(argv[1], nullptr)); ++look) Sleep(100);
    if (!window) return 1;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId);
    if (!process) return 1;
    const DWORD result = WaitForInputIdle(process, 60000);
    CloseHandle(process);
    return result == 0 ? 0 : 2;
}
