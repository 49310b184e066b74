// Test helper, run under wine beside the program: prints how many icons the notification area
// shows. Wine 8's X11 driver shows each icon as a window of its class "__winex11_tray_icon": a child
// of its own tray window when there is no desktop tray, a top-level window docked in the desktop's
// tray otherwise. Wine 10 shows each as a window of the class "__wine_tray_icon" in its tray window.
// Usage: trayicons.exe.
#include <windows.h>

#include <cstdio>

namespace {

bool IsShownTrayIcon(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return IsWindowVisible(window) &&
           (lstrcmpW(name, L"__winex11_tray_icon") == 0 || lstrcmpW(name, L"__wine_tray_icon") == 0);
}

BOOL CALLBACK CountChild(HWND child, LPARAM count) {
    *reinterpret_cast<int*>(count) += IsShownTrayIcon(child);
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM count) {
    *reinterpret_cast<int*>(count) += IsShownTrayIcon(window);
    EnumChildWindows(window, CountChild, count);
    return TRUE;
}

}  // namespace

int wmain() {
    int count = 0;
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
    std::printf("%d\n", count);
    return 0;
}
