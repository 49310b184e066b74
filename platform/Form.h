// A form: a top-level window of the program, with its child controls, its context menu,
// its life-cycle events and its bounds. The object owns the window.
#pragma once

#include "Classes.h"
#include "Dpi.h"
#include "Handles.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

class TControl;
class TPopupMenu;

class TForm : public TComponent {
public:
    // Creates the form's window, hidden. `windowClass` names its window class.
    TForm(TComponent* owner, const wchar_t* windowClass);
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    HWND Handle() const { return handle_; }

    void SetCaption(std::wstring_view caption);
    std::wstring Caption() const;
    // The font as designed at 96 DPI (height in pixels, negative for the character height); it is made at the
    // form's DPI, and again whenever that changes.
    void SetFont(int height, BYTE charset, const wchar_t* face);
    HFONT Font() const { return font_.get(); }

    // The DPI of the monitor the form is on, which every size it and its controls use follows.
    TDpi Dpi() const { return dpi_; }

    // Outer bounds in screen pixels; while minimised, the bounds it will be restored to.
    int Left() const { return BoundsRect().left; }
    int Top() const { return BoundsRect().top; }
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBounds(int left, int top, int width, int height);
    RECT BoundsRect() const;

    bool Visible() const { return IsWindowVisible(handle_) != FALSE; }
    void Show() { ShowWithCommand(SW_SHOW); }
    void ShowWithCommand(int showCommand);
    void Hide() { ShowWindow(handle_, SW_HIDE); }
    void Close();

    TPopupMenu* PopupMenu = nullptr;
    TNotifyEvent OnCreate;
    // The first time the window is shown, not minimised: just before it reaches the screen, so that what the handler
    // changes is drawn with the window's first paint.
    TNotifyEvent OnShow;
    TNotifyEvent OnDestroy;

    // A key press that one of the form's menus takes as a shortcut; true when a command ran.
    bool IsShortCut(WORD key, TShiftState shift);

    void InsertControl(TControl& control);
    void RemoveControl(TControl& control);

protected:
    // Derived forms call these: DoCreate at the end of construction, DoDestroy first in destruction.
    void DoCreate();
    void DoDestroy();
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK StaticWndProc(HWND, UINT, WPARAM, LPARAM);
    void AlignControls();
    bool PlaceControl(const TControl& control, const RECT& place);  // false when it was there already
    void ShowOnce();
    void MakeFont();
    void LoadIcons();
    // Moved to a monitor of another DPI: font, icons and controls follow, then the window takes the
    // rectangle the system suggests for it there.
    void ChangeDpi(TDpi dpi, const RECT& suggested);

    HWND handle_ = nullptr;
    TDpi dpi_;
    LOGFONTW fontDesign_{};  // the font as designed at 96 DPI; no face name until SetFont
    UniqueFont font_;
    UniqueIcon smallIcon_;
    UniqueIcon largeIcon_;
    std::vector<TControl*> controls_;
    bool shown_ = false;
    bool destroying_ = false;
};
