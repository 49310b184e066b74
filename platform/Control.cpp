// A child control: one standard Windows control inside a form.
#include "Control.h"

#include "Application.h"
#include "Form.h"
#include "Menus.h"

#include <windowsx.h>

namespace {
const wchar_t kControlProperty[] = L"Grinlet.TControl";
}

TControl::TControl(TForm& parent, const wchar_t* windowClass, DWORD style, DWORD exStyle) : parent_(parent) {
    handle_ = CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent.Handle(),
                              nullptr, Application->Instance(), nullptr);
    if (!handle_) throw EOutOfResources(L"Error creating window");
    SetPropW(handle_, kControlProperty, this);
    SetWindowSubclass(handle_, SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this));
    parent_.InsertControl(*this);
}

TControl::~TControl() {
    parent_.RemoveControl(*this);
    RemoveWindowSubclass(handle_, SubclassProc, 0);
    RemovePropW(handle_, kControlProperty);
    DestroyWindow(handle_);
}

TControl* TControl::FromHandle(HWND window) {
    return static_cast<TControl*>(GetPropW(window, kControlProperty));
}

bool TControl::Notify(const NMHDR&, LRESULT&) { return false; }

LRESULT TControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CONTEXTMENU && PopupMenu) {
        PopupContextMenu(*PopupMenu, handle_, lParam);
        return 0;
    }
    return DefaultHandler(message, wParam, lParam);
}

LRESULT TControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefSubclassProc(handle_, message, wParam, lParam);
}

LRESULT CALLBACK TControl::SubclassProc(HWND, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* control = reinterpret_cast<TControl*>(data);
    LRESULT result = 0;
    Guarded([&] { result = control->WndProc(message, wParam, lParam); });
    return result;
}

void PopupContextMenu(TPopupMenu& menu, HWND window, LPARAM position) {
    POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    if (at.x == -1 && at.y == -1) {  // from the keyboard: open at the window's top-left corner
        RECT bounds;
        GetWindowRect(window, &bounds);
        at = {bounds.left, bounds.top};
    }
    menu.Popup(at.x, at.y);
}
