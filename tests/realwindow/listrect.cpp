// Test helper, run under wine beside the program: prints where the palette's list shows its items, the
// list's client area in screen pixels ("left top right bottom"), which a screenshot is then read at.
// Usage: listrect.exe. Exit code 0, or 1 when there is no palette window with a list.
#include <windows.h>

#include <cstdio>

int wmain() {
    // Screen pixels, as the screenshot has them: a program that is not DPI aware is told coordinates at 96 DPI
    // (Wine 10 and Windows; Wine 8 tells every program the real ones).
    SetProcessDPIAware();
    const HWND form = FindWindowW(L"TGrinletForm", nullptr);
    const HWND list = form ? FindWindowExW(form, nullptr, L"SysListView32", nullptr) : nullptr;
    if (!list) return 1;
    RECT client;
    GetClientRect(list, &client);
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&client), 2);
    std::printf("%ld %ld %ld %ld\n", client.left, client.top, client.right, client.bottom);
    return 0;
}
