// What the benchmark's programs observe of another program's windows from outside, without hooks.
#pragma once

#include <windows.h>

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
