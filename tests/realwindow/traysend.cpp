// Test helper, run under wine beside the program: sends Grinlet's tray icon the notifications that the notification
// area sends for a key pressed on the focused icon, as the shell sends them: from another process, with
// SendNotifyMessage (which does not wait for the program), in the packing of the callback version the icon asks for
// (version 4: the event and the icon's id in lParam, the icon's place on the screen in wParam). Enter sends
// NIN_KEYSELECT twice, Space once; the menu key and Shift+F10 send WM_CONTEXTMENU.
// Usage: traysend.exe, then one line a key on its input: "enter|space|menukey X Y". It answers each line with one
// of its own once it has sent the notifications: "sent", or what went wrong. One program for all keys: under
// emulation a start of a program takes seconds.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char* Send(const char* key, int x, int y) {
    const HWND icon = FindWindowW(L"TTrayIconWindow", nullptr);
    if (!icon) return "Grinlet's tray icon window was not found";
    std::vector<UINT> events;
    if (std::strcmp(key, "enter") == 0) events = {NIN_KEYSELECT, NIN_KEYSELECT};
    else if (std::strcmp(key, "space") == 0) events = {NIN_KEYSELECT};
    else if (std::strcmp(key, "menukey") == 0) events = {WM_CONTEXTMENU};
    else return "no such key";
    constexpr UINT kCallbackMessage = WM_APP + 1, kIconId = 1;
    for (UINT event : events)
        if (!SendNotifyMessageW(icon, kCallbackMessage, MAKEWPARAM(x, y), MAKELPARAM(event, kIconId)))
            return "the notification could not be sent";
    return "sent";
}

}  // namespace

int wmain() {
    char key[16];
    int x = 0, y = 0;
    while (std::scanf("%15s %d %d", key, &x, &y) == 3) {
        std::printf("%s\n", Send(key, x, y));
        std::fflush(stdout);
    }
    return 0;
}
