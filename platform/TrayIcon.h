// The program's icon in the notification area: its tooltip, its mouse and keyboard events, its menu,
// restoring the application on a double click, hiding the taskbar button while minimised, and its size following a
// change of display scaling.
// The object owns the icon and the hidden window that receives the icon's notifications; what a notification leads
// to is TTrayInput's to say.
#pragma once

#include "Classes.h"
#include "Dpi.h"
#include "Handles.h"
#include "TrayInput.h"

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <optional>
#include <string>

class TPopupMenu;

// The icon chosen from the keyboard; X and Y are the icon's place on the screen, where its menu belongs.
using TTrayKeyEvent = std::function<void(TObject* Sender, int X, int Y)>;

class TTrayIcon : public TComponent {
public:
    TTrayIcon();
    ~TTrayIcon() override;  // removes the icon from the notification area
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    // True adds the icon at once; EOutOfResources when the notification area refuses it. While the
    // shell has no notification area yet (a start at logon), the icon is added when it announces one. A shell that
    // announces a new notification area and refuses the icon is asked again a few times; should it never take it, the
    // application hidden in the tray is shown, so that it stays within reach.
    void SetVisible(bool visible);
    bool Visible() const { return visible_; }
    void SetHint(std::wstring hint);
    const std::wstring& Hint() const { return hint_; }
    HICON Icon() const { return icon_.get(); }  // the application's icon, in the notification area's size
    HWND Handle() const { return handle_; }      // the window the icon's notifications go to

    TPopupMenu* PopupMenu = nullptr;  // opened by the icon itself on PopupMenuOn
    TTrayIconMessage RestoreOn = TTrayIconMessage::imDoubleClick;
    TTrayIconMessage PopupMenuOn = TTrayIconMessage::imNone;
    // A press on the icon. An error escaping it ends the program (see TApplication::EndWithException).
    TMouseEvent OnMouseDown;
    // Enter or Space on the icon while it has the keyboard focus in the notification area.
    TTrayKeyEvent OnKeySelect;
    // The menu key or Shift+F10 on the focused icon (a right click reports OnMouseDown only).
    TTrayKeyEvent OnContextMenu;

    // The icon's place on the screen, where the shell tells it (Windows 7 and later): a menu opened from the
    // keyboard keeps it clear.
    std::optional<RECT> ScreenRect() const;

    // The message the shell sends with each mouse or keyboard action on the icon.
    static constexpr UINT CallbackMessage = WM_APP + 1;
    // The shell calls, replaceable so that tests can see them, make the system refuse the icon, or give it a place.
    static std::function<BOOL(DWORD message, NOTIFYICONDATAW* data)> NotifyFunction;
    static std::function<HRESULT(const NOTIFYICONIDENTIFIER* icon, RECT* place)> RectFunction;
    // Whether the shell's notification area exists yet; replaceable so that tests can start before it.
    static std::function<bool()> NotificationAreaExists;

private:
    static LRESULT CALLBACK StaticWndProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    // `point`: where the event happened on the screen, as far as the notification tells.
    void Notification(UINT event, POINT point);
    void Run(const TTrayNotification& start, const TTrayReaction& reaction);
    void MenuClosed(bool commandChosen);
    void FollowUp(const TTrayReaction& after);
    bool CommandLeftWindowOpen() const;
    void BoxToFront(bool restoreBehind);
    POINT ContextMenuPlace() const;
    class HandlerScope;
    static LRESULT CALLBACK MenuMessageFilter(int code, WPARAM wParam, LPARAM lParam);
    NOTIFYICONDATAW IconData(UINT flags) const;
    void Add();
    void AddAgain();  // when the shell announces its notification area
    void TryToAdd();
    void AskForKeyboardNotifications();  // the newer callback version, after every add
    void GiveFocusBack();
    void Remove();
    // Loads the icon again where the notification area's size at this DPI is another, and shows it there.
    void FollowDpi(TDpi dpi);

    // While the shell has no notification area yet, whether it has come is looked at this often.
    static constexpr UINT_PTR kShellWaitTimer = 1;
    static constexpr UINT kShellWaitInterval = 1000;  // milliseconds
    // A notification area that has just been made may not take icons yet: it is asked again this often, so many times
    // in all.
    static constexpr UINT_PTR kAddRetryTimer = 2;
    static constexpr UINT kAddRetryInterval = 1000;  // milliseconds
    static constexpr int kAddAttempts = 5;

    HWND handle_ = nullptr;
    UniqueIcon icon_;
    int iconSize_ = 0;
    std::wstring hint_;
    bool visible_ = false;
    bool added_ = false;
    int failedAdds_ = 0;
    UINT taskbarCreated_ = 0;
    // The shell took the newer callback version: events come packed with the icon's place, keys come as keys.
    bool newerVersion_ = false;
    TTrayInput input_;
    // While a handler runs: the menu's own loop hands presses on the menu to MenuMessageFilter.
    UniqueHook menuFilter_;
    // How many windows the application had started when the command chosen in the menu began.
    unsigned windowsBeforeCommand_ = 0;
    static TTrayIcon* runningIcon_;
};
