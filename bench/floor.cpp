// The start-up floor: the smallest window program there is (one window, shown, closed after its first paint),
// against which the benchmark measures Grinlet's start.
#include <windows.h>

#include <cwchar>

namespace {

LONGLONG startStamp = 0;     // the launcher's QueryPerformanceCounter reading at process creation, if given
DWORD firstPaintMicros = 0;  // from that reading to the end of the first WM_PAINT
bool painted = false;
constexpr UINT_PTR kCloseTimer = 1;

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        if (!painted) {
            painted = true;
            LARGE_INTEGER now, frequency;
            QueryPerformanceCounter(&now);
            QueryPerformanceFrequency(&frequency);
            if (startStamp) firstPaintMicros = static_cast<DWORD>((now.QuadPart - startStamp) * 1000000 / frequency.QuadPart);
            // Closes itself after its first paint; the pause leaves an outside observer time to see the painted window.
            SetTimer(window, kCloseTimer, 1000, nullptr);
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == kCloseTimer) DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
    startStamp = std::wcstoll(commandLine, nullptr, 10);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = FloorProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"GrinletBenchFloor";
    if (!RegisterClassExW(&windowClass)) return 1;
    // Grinlet's own size and place, so that both map a window of the same size.
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Floor", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                        192, 107, 120, 300, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, showCommand);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The exit code carries the in-process first-paint time, against which the launcher checks its own observation.
    return painted ? static_cast<int>(firstPaintMicros) : 1;
}
