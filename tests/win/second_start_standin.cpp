// A DLL of the second-start test's own, run by rundll32.exe: a program that is not Grinlet holding Grinlet's
// single-instance name, with a window of Grinlet's class that answers the request to show itself as Grinlet does.
// Usage: rundll32.exe second_start_standin.dll,Hold NAME: it signals the event NAME.held once it holds the name and
// its window, and ends when the event NAME.release is signalled.
#include <windows.h>

#include <string>

namespace {

// What the program's single instance names and sends (platform/SingleInstance.cpp, TGrinletForm's class).
constexpr wchar_t kName[] = L"Local\\Grinlet.RunningCopy";
constexpr wchar_t kWindowClass[] = L"TGrinletForm";
constexpr LRESULT kShown = 0x47524E;

LRESULT CALLBACK Answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT showRequest = RegisterWindowMessageW(L"Grinlet.ShowRunningCopy");
    if (message == showRequest) return kShown;
    return DefWindowProcW(window, message, wParam, lParam);
}

HANDLE Event(const std::string& name) {
    return CreateEventA(nullptr, TRUE, FALSE, name.c_str());
}

}  // namespace

extern "C" __declspec(dllexport) void CALLBACK Hold(HWND, HINSTANCE instance, LPSTR name, int) {
    const HANDLE held = Event(std::string(name) + ".held");
    const HANDLE release = Event(std::string(name) + ".release");
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, kName);
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Answer;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassW(&windowClass)) return;
    if (!CreateWindowExW(0, kWindowClass, L"standin", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, instance,
                         nullptr))
        return;
    SetEvent(held);
    while (MsgWaitForMultipleObjects(1, &release, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
