// Puts an icon in the notification area and prints each notification the shell sends it, one a line, with the
// milliseconds since the one before: what a shell really sends for a click, a right click or a double click, to hold
// the tray icon's input model against (tests/host/tray_input_test.cpp).
// Usage: traytrace.exe VERSION SECONDS  (VERSION 0 for the oldest callback version, 4 for version 4).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr UINT kCallback = WM_APP + 1;
int version = 0;
DWORD last = 0;

const char* EventName(UINT event) {
    switch (event) {
    case WM_LBUTTONDOWN: return "L down";
    case WM_LBUTTONUP: return "L up";
    case WM_LBUTTONDBLCLK: return "L double";
    case WM_RBUTTONDOWN: return "R down";
    case WM_RBUTTONUP: return "R up";
    case WM_RBUTTONDBLCLK: return "R double";
    case WM_MBUTTONDOWN: return "M down";
    case WM_MBUTTONUP: return "M up";
    case WM_MOUSEMOVE: return "move";
    case NIN_SELECT: return "select";
    case NIN_KEYSELECT: return "key";
    case WM_CONTEXTMENU: return "context";
    }
    return "other";
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCallback) {
        const UINT event = version >= 4 ? LOWORD(lParam) : static_cast<UINT>(lParam);
        if (event == WM_MOUSEMOVE) return 0;  // every movement over the icon: not part of a click
        const DWORD now = GetTickCount();
        std::printf("+%lu ms %s (%s)\n", static_cast<unsigned long>(last ? now - last : 0), EventName(event),
                    InSendMessage() ? "sent" : "posted");
        std::fflush(stdout);
        last = now;
        return 0;
    }
    if (message == WM_TIMER) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    version = _wtoi(argv[1]);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = L"TrayTrace";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowW(L"TrayTrace", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof(icon);
    icon.hWnd = window;
    icon.uID = 1;
    icon.uFlags = NIF_MESSAGE | NIF_ICON;
    icon.uCallbackMessage = kCallback;
    icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    if (!Shell_NotifyIconW(NIM_ADD, &icon)) return 1;
    icon.uVersion = static_cast<UINT>(version);
    if (version && !Shell_NotifyIconW(NIM_SETVERSION, &icon)) std::printf("the shell refused version %d\n", version);
    std::printf("ready\n");
    std::fflush(stdout);
    SetTimer(window, 1, static_cast<UINT>(_wtoi(argv[2]) * 1000), nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    Shell_NotifyIconW(NIM_DELETE, &icon);
    return 0;
}
