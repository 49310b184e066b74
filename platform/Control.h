// A child control: one standard Windows control inside a form, subclassed so that its object
// sees its messages. The object owns the control's window.
#pragma once

#include "Classes.h"
#include "Dpi.h"

#include <windows.h>

class TForm;
class TPopupMenu;

enum class TAlign { alNone, alBottom, alClient };

class TControl : public TComponent {
public:
    TControl(TForm& parent, const wchar_t* windowClass, DWORD style, DWORD exStyle = 0);
    ~TControl() override;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    HWND Handle() const { return handle_; }
    static TControl* FromHandle(HWND window);

    TAlign Align = TAlign::alNone;
    int Height = 0;                   // used when aligned to the bottom
    TPopupMenu* PopupMenu = nullptr;  // opened by a right click (or the menu key) on the control
    bool ParentFont = true;           // takes the form's font

    // A notification that the control sent to its parent form.
    virtual bool Notify(const NMHDR& header, LRESULT& result);

    // The DPI its form is drawn at, given by the form when the control is inserted and whenever it changes.
    TDpi Dpi() const { return dpi_; }
    virtual void ChangeDpi(TDpi dpi) { dpi_ = dpi; }

protected:
    // The control's own messages; the default passes them on to the standard control.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);
    TForm& Parent() const { return parent_; }
    // Where its context menu opens when the keyboard asks for it (the menu key, Shift+F10), on the screen:
    // the control's top-left corner unless the control has a better place. Asked at every WM_CONTEXTMENU: it
    // changes nothing.
    virtual POINT ContextMenuAnchor() const;

private:
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM);

    TForm& parent_;
    HWND handle_ = nullptr;
    TDpi dpi_;
    WNDPROC controlProcedure_ = nullptr;  // the standard control's own procedure
};

// Opens a control's or form's context menu for WM_CONTEXTMENU: at the mouse's point, or at
// `keyboardAnchor` when the keyboard asked for it (the position is then (-1, -1)).
void PopupContextMenu(TPopupMenu& menu, LPARAM position, POINT keyboardAnchor);
// A window's top-left corner on the screen.
POINT WindowCorner(HWND window);
