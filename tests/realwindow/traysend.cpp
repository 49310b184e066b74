// Test helper, run under wine beside the program: sends Grinlet's tray icon the notifications that the notification
// area sends for a key pressed on the focused icon or a mouse action on it, as the shell sends them: from another
// process, with SendNotifyMessage (which does not wait for the program), in the packing of the callback version the
// icon asks for (version 4: the event and the icon's id in lParam, a place on the screen in wParam). Enter sends
// NIN_KEYSELECT twice, Space once; the menu key and Shift+F10 send WM_CONTEXTMENU, whose wParam the shell leaves
// undefined (X Y is put there); a left release is followed by NIN_SELECT, a right release by WM_CONTEXTMENU.
// Usage: traysend.exe, then one line a step on its input: "enter|space|menukey|ldown|lup|ldouble|rdown|rup X Y", or a
// question about what the program shows: "foreground 0 0" (the class of the foreground window), "palette 0 0"
// ("shown" or "hidden") or "boxes 0 0" (how many message boxes of the program's are on the screen). It answers each line with one of its own once it has sent the notifications: "sent", the
// answer to the question, or what went wrong. One program for all steps: under emulation a start of a program takes
// seconds.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct BoxCount {
    DWORD process = 0;
    int boxes = 0;
};

// A shown message box (the dialog class) of the program's process.
BOOL CALLBACK CountBox(HWND window, LPARAM parameter) {
    auto& count = *reinterpret_cast<BoxCount*>(parameter);
    char name[16] = {};
    GetClassNameA(window, name, sizeof(name));
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == count.process && std::strcmp(name, "#32770") == 0 && IsWindowVisible(window)) ++count.boxes;
    return TRUE;
}

std::string Send(const char* step, int x, int y) {
    if (std::strcmp(step, "foreground") == 0) {
        char name[64] = "none";
        if (const HWND foreground = GetForegroundWindow()) GetClassNameA(foreground, name, sizeof(name));
        return name;
    }
    if (std::strcmp(step, "palette") == 0) {
        const HWND palette = FindWindowW(L"TGrinletForm", nullptr);
        return palette && IsWindowVisible(palette) ? "shown" : "hidden";
    }
    if (std::strcmp(step, "boxes") == 0) {
        BoxCount count;
        if (const HWND palette = FindWindowW(L"TGrinletForm", nullptr))
            GetWindowThreadProcessId(palette, &count.process);
        if (!count.process) return "Grinlet's palette window was not found";
        EnumWindows(CountBox, reinterpret_cast<LPARAM>(&count));
        return std::to_string(count.boxes);
    }
    const HWND icon = FindWindowW(L"TTrayIconWindow", nullptr);
    if (!icon) return "Grinlet's tray icon window was not found";
    const struct {
        const char* step;
        std::vector<UINT> events;
    } steps[] = {
        {"enter", {NIN_KEYSELECT, NIN_KEYSELECT}},
        {"space", {NIN_KEYSELECT}},
        {"menukey", {WM_CONTEXTMENU}},
        {"ldown", {WM_LBUTTONDOWN}},
        {"lup", {WM_LBUTTONUP, NIN_SELECT}},
        {"ldouble", {WM_LBUTTONDBLCLK}},
        {"rdown", {WM_RBUTTONDOWN}},
        {"rup", {WM_RBUTTONUP, WM_CONTEXTMENU}},
    };
    for (const auto& known : steps) {
        if (std::strcmp(step, known.step) != 0) continue;
        constexpr UINT kCallbackMessage = WM_APP + 1, kIconId = 1;
        for (UINT event : known.events)
            if (!SendNotifyMessageW(icon, kCallbackMessage, MAKEWPARAM(x, y), MAKELPARAM(event, kIconId)))
                return "the notification could not be sent";
        return "sent";
    }
    return "no such step";
}

}  // namespace

int wmain() {
    char step[16];
    int x = 0, y = 0;
    while (std::scanf("%15s %d %d", step, &x, &y) == 3) {
        std::printf("%s\n", Send(step, x, y).c_str());
        std::fflush(stdout);
    }
    return 0;
}
