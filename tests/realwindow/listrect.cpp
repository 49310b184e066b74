// Test helper, run under wine beside the program: prints where the palette's list shows its items, the
// list's client area in screen pixels ("left top right bottom"), which a screenshot is then read at; with the
// argument "highlight", the colour a selected item's caption is drawn in there ("#RRGGBB").
// Usage: listrect.exe [highlight]. Exit code 0, or 1 when there is no palette window with a list.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wcscmp(argv[1], L"highlight") == 0) {
        const COLORREF colour = GetSysColor(COLOR_HIGHLIGHT);
        std::printf("#%02X%02X%02X\n", GetRValue(colour), GetGValue(colour), GetBValue(colour));
        return 0;
    }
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
