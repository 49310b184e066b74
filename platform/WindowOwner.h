// Ties a window to the object that owns it: the object's address, passed as CreateWindowEx's last
// argument, is kept in the window from WM_NCCREATE until WM_NCDESTROY. Also registers the window
// classes of such windows.
#pragma once

#include "Exceptions.h"

#include <windows.h>

// The object that owns `window`, as seen by one of its messages; null before WM_NCCREATE,
// after WM_NCDESTROY and once the owner has let go of the window.
template <class Owner>
Owner* WindowOwner(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return owner;
}

// Registers a window class unless the program already has; the system's refusal is an error.
inline void RegisterWindowClassOnce(const WNDCLASSEXW& windowClass) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &existing)) return;
    if (!RegisterClassExW(&windowClass)) throw EOutOfResources(L"Error creating window class");
}
