// Test helper: another program holding Grinlet's single-instance name, as a copy that hangs or a program that took
// the name would. Usage: standin.exe RELEASE-FILE [answering]. With "answering" it also has a window of Grinlet's
// class that answers the request to show itself as Grinlet does, though it is no Grinlet.exe. Prints "held" once it
// holds the name, and ends when RELEASE-FILE exists.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// What TSingleInstance names and sends (platform/SingleInstance.cpp): the helper speaks as a running copy does.
constexpr wchar_t kName[] = L"Local\\Grinlet.RunningCopy";
constexpr wchar_t kWindowClass[] = L"TGrinletForm";
constexpr LRESULT kShown = 0x47524E;

LRESULT CALLBACK Answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT showRequest = RegisterWindowMessageW(L"Grinlet.ShowRunningCopy");
    if (message == showRequest) return kShown;
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: standin.exe RELEASE-FILE [answering]\n", stderr);
        return 2;
    }
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, kName);
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return 1;
    if (argc > 2 && std::wstring(argv[2]) == L"answering") {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Answer;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        if (!RegisterClassW(&windowClass)) return 1;
        if (!CreateWindowExW(0, kWindowClass, L"standin", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                             windowClass.hInstance, nullptr))
            return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    while (GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}
