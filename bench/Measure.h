// What the benchmark's programs share: watching another program's windows from outside, without
// hooks, clicking the tray icon as the shell does, and the median of a series of timings.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

// The first window of this class (a child of parent, or top-level) that belongs to the process.
inline HWND FindProcessWindow(DWORD processId, const wchar_t* className, HWND parent = nullptr) {
    for (HWND window = FindWindowExW(parent, nullptr, className, nullptr); window;
         window = FindWindowExW(parent, window, className, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId) return window;
    }
    return nullptr;
}

// Painted: the window and every visible window inside it have no part left to paint.
inline bool FullyPainted(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE)) return false;
    bool painted = true;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
                *reinterpret_cast<bool*>(data) = false;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&painted));
    return painted;
}

// What the shell sends to the tray icon's window (TTrayIcon: CallbackMessage, the icon's id) on a mouse action,
// as it sends it with the newer callback version that Grinlet asks for: the event and the icon's id in lParam, the
// pointer's place in wParam.
inline constexpr UINT kTrayCallbackMessage = WM_APP + 1;
inline constexpr WORD kTrayIconId = 1;
inline void PostTrayNotification(HWND tray, UINT event) {
    POINT pointer{};
    GetCursorPos(&pointer);
    PostMessageW(tray, kTrayCallbackMessage, MAKEWPARAM(pointer.x, pointer.y), MAKELPARAM(event, kTrayIconId));
}

// The median of the values that were measured (a negative value stands for none).
inline double Median(std::vector<double> values) {
    std::erase_if(values, [](double v) { return v < 0; });
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
