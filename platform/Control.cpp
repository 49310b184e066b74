// A child control: one standard Windows control inside a form.
#include "Control.h"

#include "Application.h"
#include "Form.h"
#include "Instrument.h"
#include "Menus.h"
#include "MessageOrigin.h"

#include <windowsx.h>

TControl::TControl(TForm& parent, const wchar_t* windowClass, DWORD style, DWORD exStyle) : parent_(parent) {
    handle_ = CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent.Handle(),
                              nullptr, Application->Instance(), nullptr);
    if (!handle_) throw EOutOfResources(L"Error creating window");
    // The window procedure is replaced and the object kept in the window's user data (the standard controls leave
    // it to the program), not with the common controls' SetWindowSubclass: that looks its data up in a window
    // property at every message, and under Wine each look-up is a round trip to the server.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    controlProcedure_ =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
    parent_.InsertControl(*this);
}

TControl::~TControl() {
    parent_.RemoveControl(*this);
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(controlProcedure_));
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
}

TControl* TControl::FromHandle(HWND window) {
    if (!window || GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(SubclassProc)) return nullptr;
    return reinterpret_cast<TControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

bool TControl::Notify(const NMHDR&, LRESULT&) { return false; }

LRESULT TControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CONTEXTMENU && PopupMenu) {
        PopupContextMenu(*PopupMenu, lParam, ContextMenuAnchor());
        return 0;
    }
    return DefaultHandler(message, wParam, lParam);
}

POINT TControl::ContextMenuAnchor() const { return WindowCorner(handle_); }

LRESULT TControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(controlProcedure_, handle_, message, wParam, lParam);
}

LRESULT CALLBACK TControl::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    instrument::Message(message);
    auto* control = reinterpret_cast<TControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The control's own procedure gets it as it would without this program's part.
    if (TMessageOrigin::Foreign(window, message, wParam))
        return CallWindowProcW(control->controlProcedure_, window, message, wParam, lParam);
    LRESULT result = 0;
    Guarded([&] { result = control->WndProc(message, wParam, lParam); });
    return result;
}

void PopupContextMenu(TPopupMenu& menu, LPARAM position, POINT keyboardAnchor) {
    POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    if (at.x == -1 && at.y == -1) at = keyboardAnchor;
    menu.Popup(at.x, at.y);
}

POINT WindowCorner(HWND window) {
    RECT bounds;
    GetWindowRect(window, &bounds);
    return {bounds.left, bounds.top};
}
