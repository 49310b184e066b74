// Test helper, run under wine beside the program: sends Grinlet's tray icon the notifications that the notification
// area sends for a key pressed on the focused icon, as the shell sends them: from another process, with
// SendNotifyMessage (which does not wait for the program), in the packing of the callback version the icon asks for
// (version 4: the event and the icon's id in lParam, the icon's place on the screen in wParam). Enter sends
// NIN_KEYSELECT twice, Space once; the menu key and Shift+F10 send WM_CONTEXTMENU.
// Usage: traysend.exe enter|space|menukey X Y. Exit code 1 when Grinlet's icon window is not found.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <vector>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: traysend.exe enter|space|menukey X Y\n");
        return 2;
    }
    const HWND icon = FindWindowW(L"TTrayIconWindow", nullptr);
    if (!icon) {
        std::fprintf(stderr, "traysend: Grinlet's tray icon window was not found\n");
        return 1;
    }
    std::vector<UINT> events;
    if (std::wcscmp(argv[1], L"enter") == 0) events = {NIN_KEYSELECT, NIN_KEYSELECT};
    else if (std::wcscmp(argv[1], L"space") == 0) events = {NIN_KEYSELECT};
    else if (std::wcscmp(argv[1], L"menukey") == 0) events = {WM_CONTEXTMENU};
    else return 2;
    constexpr UINT kCallbackMessage = WM_APP + 1, kIconId = 1;
    const WPARAM place = MAKEWPARAM(_wtoi(argv[2]), _wtoi(argv[3]));
    for (UINT event : events)
        if (!SendNotifyMessageW(icon, kCallbackMessage, place, MAKELPARAM(event, kIconId))) return 1;
    return 0;
}
