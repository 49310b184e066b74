// The program's icon in the notification area, its notifications and what they lead to.
#include "TrayIcon.h"

#include "Application.h"
#include "Instrument.h"
#include "Menus.h"
#include "MessageOrigin.h"
#include "SystemFunction.h"
#include "WindowOwner.h"

#include <windowsx.h>

#include <cwchar>
#include <optional>
#include <utility>

std::function<BOOL(DWORD, NOTIFYICONDATAW*)> TTrayIcon::NotifyFunction = [](DWORD message, NOTIFYICONDATAW* data) {
    return Shell_NotifyIconW(message, data);
};

std::function<HRESULT(const NOTIFYICONIDENTIFIER*, RECT*)> TTrayIcon::RectFunction =
    [](const NOTIFYICONIDENTIFIER* icon, RECT* place) {
        // Windows 7 and later, found when the program runs: where it is missing, the icon has no place to keep clear.
        using GetRectFunction = HRESULT(WINAPI*)(const NOTIFYICONIDENTIFIER*, RECT*);
        static const auto getRect = SystemFunction<GetRectFunction>(L"shell32.dll", "Shell_NotifyIconGetRect");
        return getRect ? getRect(icon, place) : E_NOTIMPL;
    };

std::function<bool()> TTrayIcon::NotificationAreaExists = [] { return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr; };

namespace {

constexpr wchar_t kWindowClass[] = L"TTrayIconWindow";
constexpr UINT kIconId = 1;

void RegisterTrayWindowClass(WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = Application->Instance();
    windowClass.lpszClassName = kWindowClass;
    RegisterWindowClassOnce(windowClass);
}

POINT CursorPosition() {
    POINT position{};
    GetCursorPos(&position);
    return position;
}

std::optional<TMouseButton> ButtonOf(UINT mouseMessage) {
    switch (mouseMessage) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return TMouseButton::mbLeft;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return TMouseButton::mbRight;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return TMouseButton::mbMiddle;
    }
    return std::nullopt;
}

TTrayNotification::Kind KindOf(UINT event) {
    switch (event) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: return TTrayNotification::press;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: return TTrayNotification::release;
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK: return TTrayNotification::doubleClick;
    case NIN_SELECT: return TTrayNotification::select;
    case NIN_KEYSELECT: return TTrayNotification::keySelect;
    case WM_CONTEXTMENU: return TTrayNotification::contextMenu;
    }
    return TTrayNotification::other;
}

// A click on the notification area gives the shell the focus before the icon hears of the click. Under Wine the
// window system's news of that may still wait, unread, when a handler makes the main window the foreground window
// for its menu; read only then, it counts as the main window losing the focus just now: the menu closes at once and
// the foreground goes to the desktop. Reading what waits first keeps things in the order they happened. On Windows
// this returns at once and changes nothing.
void CatchUpWithFocusChanges() {
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
}

}  // namespace

TTrayIcon* TTrayIcon::runningIcon_ = nullptr;

// While a handler of the icon runs, and with it any menu the handler opens.
class TTrayIcon::HandlerScope {
public:
    explicit HandlerScope(TTrayIcon& icon) : icon_(icon) {
        CatchUpWithFocusChanges();
        runningIcon_ = &icon_;
        icon_.menuFilter_.reset(SetWindowsHookExW(WH_MSGFILTER, MenuMessageFilter, nullptr, GetCurrentThreadId()));
        TPopupMenu::OnAnyClose = [&icon](bool commandChosen) { icon.MenuClosed(commandChosen); };
    }
    ~HandlerScope() {
        TPopupMenu::OnAnyClose = nullptr;
        icon_.menuFilter_.reset();
        runningIcon_ = nullptr;
    }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    TTrayIcon& icon_;
};

TTrayIcon::TTrayIcon() {
    RegisterTrayWindowClass(StaticWndProc);
    // A hidden top-level window rather than a message-only one: only top-level windows hear the
    // "TaskbarCreated" broadcast that a restarted shell sends.
    handle_ = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, Application->Instance(),
                              this);
    if (!handle_) throw EOutOfResources(L"Error creating window");
    FollowDpi(WindowDpi(handle_));
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    // While the icon is there, a minimised application leaves only the icon: no window, no taskbar button.
    Application->MinimizesToTray = [this] { return added_; };
    instrument::Mark("tray window");
}

TTrayIcon::~TTrayIcon() {
    Remove();
    if (Application) Application->MinimizesToTray = nullptr;
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
}

void TTrayIcon::SetVisible(bool visible) {
    if (visible == visible_) return;
    if (visible)
        Add();
    else
        Remove();
    visible_ = visible;
}

void TTrayIcon::SetHint(std::wstring hint) {
    hint_ = std::move(hint);
    if (!added_) return;
    NOTIFYICONDATAW data = IconData(NIF_TIP);
    NotifyFunction(NIM_MODIFY, &data);
}

NOTIFYICONDATAW TTrayIcon::IconData(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = handle_;
    data.uID = kIconId;
    data.uFlags = flags;
    data.uCallbackMessage = CallbackMessage;
    data.hIcon = icon_.get();
    wcsncpy(data.szTip, hint_.c_str(), std::size(data.szTip) - 1);
    // With the newer callback version the shell shows the tooltip only when asked to.
    if (flags & NIF_TIP) data.uFlags |= NIF_SHOWTIP;
    return data;
}

void TTrayIcon::Add() {
    NOTIFYICONDATAW data = IconData(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    if (!NotifyFunction(NIM_ADD, &data)) {
        // Started before the shell (from the Startup folder, say): the shell's "TaskbarCreated" brings
        // the icon. Not every shell announces itself (Wine's does not), so it is also looked for.
        if (!NotificationAreaExists()) {
            SetTimer(handle_, kShellWaitTimer, kShellWaitInterval, nullptr);
            return;
        }
        throw EOutOfResources(L"Cannot Create System Shell Notification Icon");
    }
    added_ = true;
    AskForKeyboardNotifications();
    instrument::Mark("tray icon added");
}

void TTrayIcon::AddAgain() {
    KillTimer(handle_, kShellWaitTimer);  // the notification area is there: it is asked a few more times at most
    failedAdds_ = 0;
    TryToAdd();
}

void TTrayIcon::TryToAdd() {
    if (!visible_) return;
    NOTIFYICONDATAW data = IconData(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    // The announcement also comes while the icon is still there (a second one, or one that another
    // program sent): the shell then refuses the add, and the icon it keeps is ours all the same.
    added_ = NotifyFunction(NIM_ADD, &data) || NotifyFunction(NIM_MODIFY, &data);
    if (added_) {
        KillTimer(handle_, kAddRetryTimer);
        AskForKeyboardNotifications();
        return;
    }
    if (++failedAdds_ < kAddAttempts) {
        SetTimer(handle_, kAddRetryTimer, kAddRetryInterval, nullptr);
        return;
    }
    KillTimer(handle_, kAddRetryTimer);
    // No icon, and a shell that will not take one: an application hidden in the tray would be out of reach.
    const HWND form = Application->Handle();
    if (form && !IsWindowVisible(form)) Application->Restore();
}

void TTrayIcon::AskForKeyboardNotifications() {
    // Version 4 (Windows Vista and later) reports Enter, Space, the menu key and Shift+F10 on the focused icon as
    // keys, where older versions pass them off as right clicks. The shell forgets the version with the icon.
    NOTIFYICONDATAW data = IconData(0);
    data.uVersion = NOTIFYICON_VERSION_4;
    newerVersion_ = NotifyFunction(NIM_SETVERSION, &data) != FALSE;
}

void TTrayIcon::GiveFocusBack() {
    // Not when the menu was dismissed by a click on another program's window: that window keeps the keyboard.
    const HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    if (foreground) GetWindowThreadProcessId(foreground, &process);
    if (foreground && process != GetCurrentProcessId()) return;
    NOTIFYICONDATAW data = IconData(0);
    if (NotifyFunction(NIM_SETFOCUS, &data)) return;
    // A shell that does not take the keyboard back (Wine's answers no) leaves it where the menu had it: with a window of
    // ours, hidden while the palette is in the tray, where no key reaches anything the user can see. The notification
    // area's window gets it, as such a shell would have given it.
    if (const HWND notificationArea = FindWindowW(L"Shell_TrayWnd", nullptr)) SetForegroundWindow(notificationArea);
}

void TTrayIcon::FollowDpi(TDpi dpi) {
    // The notification area shows icons of the small-icon size at its own monitor's DPI; this hidden window sits at
    // the top-left corner of the primary monitor, where the notification area is. The icon is loaded at that size
    // from its own image of that size: the shell would otherwise stretch the old one.
    const int size = SystemMetric(SM_CXSMICON, dpi);
    if (icon_ && size == iconSize_) return;
    UniqueIcon loaded = ApplicationIcon(size);
    if (!loaded) return;  // the icon shown so far stays: better one of another size than none
    UniqueIcon previous = std::exchange(icon_, std::move(loaded));
    iconSize_ = size;
    if (!added_) return;
    NOTIFYICONDATAW data = IconData(NIF_ICON);
    NotifyFunction(NIM_MODIFY, &data);
}  // the icon it showed before is destroyed only now that the shell holds the new one

void TTrayIcon::Remove() {
    KillTimer(handle_, kShellWaitTimer);  // a hidden icon no longer waits for the shell either
    KillTimer(handle_, kAddRetryTimer);
    if (!std::exchange(added_, false)) return;
    NOTIFYICONDATAW data = IconData(0);
    NotifyFunction(NIM_DELETE, &data);
}

std::optional<RECT> TTrayIcon::ScreenRect() const {
    NOTIFYICONIDENTIFIER icon{};
    icon.cbSize = sizeof(icon);
    icon.hWnd = handle_;
    icon.uID = kIconId;
    RECT place{};
    if (!added_ || FAILED(RectFunction(&icon, &place)) || IsRectEmpty(&place)) return std::nullopt;
    return place;
}

void TTrayIcon::Notification(UINT event, POINT point) {
    input_.settings.restoreOn = RestoreOn;
    input_.settings.popupMenuOn = PopupMenuOn;
    input_.settings.doubleClickTime = GetDoubleClickTime();
    input_.settings.doubleClickWidth = GetSystemMetrics(SM_CXDOUBLECLK);
    input_.settings.doubleClickHeight = GetSystemMetrics(SM_CYDOUBLECLK);
    // At the time it arrives, not the message's own: the shell sends its notifications, and a sent message leaves the
    // thread's message time as it was.
    const TTrayNotification notification{KindOf(event), ButtonOf(event).value_or(TMouseButton::mbLeft), GetTickCount(),
                                         point.x, point.y};
    const TTrayReaction reaction = input_.Notify(notification, Application->BoxOpen());
    if (reaction.closeMenu) EndMenu();
    if (reaction.toFront) BoxToFront(reaction.restore);
    if (reaction.RunsHandler()) Run(notification, reaction);
}

void TTrayIcon::Run(const TTrayNotification& start, const TTrayReaction& reaction) {
    try {
        const HandlerScope running(*this);
        if (reaction.mouseDown && OnMouseDown) OnMouseDown(this, start.button, KeyboardShiftState(), start.x, start.y);
        if (reaction.restore) Application->Restore();
        if (reaction.ownMenu && PopupMenu) {
            const POINT pointer = CursorPosition();
            if (const HWND form = Application->Handle()) SetForegroundWindow(form);
            PopupMenu->Popup(pointer.x, pointer.y);
        }
        if (reaction.keySelect && OnKeySelect) OnKeySelect(this, start.x, start.y);
        if (reaction.contextMenu && OnContextMenu) OnContextMenu(this, start.x, start.y);
    } catch (...) {
        if (input_.Busy()) input_.Ended(false, false);
        throw;
    }
    if (input_.Busy())
        FollowUp(input_.Ended(false, false));  // the handler opened no menu
    else if (input_.CommandRunning())
        FollowUp(input_.CommandEnded(CommandLeftWindowOpen()));
}

// The handler's menu has closed; the command chosen in it, if any, is still to run.
void TTrayIcon::MenuClosed(bool commandChosen) {
    if (!input_.Busy()) return;  // a menu that the command itself opened
    const TTrayReaction after = input_.Ended(true, commandChosen);
    windowsBeforeCommand_ = Application->WindowsStarted();
    FollowUp(after);
}

void TTrayIcon::FollowUp(const TTrayReaction& after) {
    if (after.restore) Application->Restore();  // a double click on the icon while the menu was open
    if (after.focusBack) GiveFocusBack();
}

// Whether a window holds the keyboard now that the command has returned: one it started that stays open (the help
// viewer, the browser's page), or the palette left shown. A box that it showed has closed by now.
bool TTrayIcon::CommandLeftWindowOpen() const {
    const HWND form = Application->Handle();
    return Application->WindowsStarted() != windowsBeforeCommand_ || (form && IsWindowVisible(form));
}

void TTrayIcon::BoxToFront(bool restoreBehind) {
    const HWND form = Application->Handle();
    if (!form) return;
    // The open box, owned by the application's window, is that window's popup that was active last, until the restore
    // activates the application's own.
    const HWND box = GetLastActivePopup(form);
    if (restoreBehind) Application->Restore();
    SetForegroundWindow(box);
}

// Where a WM_CONTEXTMENU's menu belongs: the shell gives no point with it.
POINT TTrayIcon::ContextMenuPlace() const {
    if (const std::optional<RECT> place = ScreenRect())
        return {(place->left + place->right) / 2, (place->top + place->bottom) / 2};
    return CursorPosition();
}

LRESULT CALLBACK TTrayIcon::MenuMessageFilter(int code, WPARAM wParam, LPARAM lParam) {
    // A menu opened at the cursor lies under the pointer, so the second press of a double click on
    // the icon lands on the menu, and the icon never hears of it. Taken out of the menu's own loop
    // here, it still counts as the double click, and closes the menu.
    if (code == MSGF_MENU && runningIcon_) {
        const MSG& message = *reinterpret_cast<const MSG*>(lParam);
        const TTrayNotification::Kind kind = KindOf(message.message);
        const std::optional<TMouseButton> button = ButtonOf(message.message);
        const bool press = kind == TTrayNotification::press || kind == TTrayNotification::doubleClick;
        if (press && runningIcon_->input_.PressOnMenu(*button, message.time, message.pt.x, message.pt.y)) {
            EndMenu();
            return TRUE;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT TTrayIcon::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CallbackMessage) {
        // The newer version packs the event and the icon's id into lParam, and into wParam the place of a mouse
        // message, NIN_SELECT or NIN_KEYSELECT; a WM_CONTEXTMENU's wParam holds no point.
        if (newerVersion_) {
            const UINT event = LOWORD(lParam);
            if (HIWORD(lParam) == kIconId)
                Notification(event, event == WM_CONTEXTMENU ? ContextMenuPlace()
                                                            : POINT{GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam)});
        } else if (wParam == kIconId) {
            Notification(static_cast<UINT>(lParam), CursorPosition());
        }
        return 0;
    }
    if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        // The shell has (re)started its notification area, which holds no icon of a shell before it.
        AddAgain();
        return 0;
    }
    switch (message) {
    case kDpiChangedMessage:
        // The scaling changed (the user picked another percentage, or the primary monitor changed).
        FollowDpi(TDpi(LOWORD(wParam)));
        return 0;
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
        // Not every Windows tells a hidden window of a new DPI: these come to every top-level window with it.
        FollowDpi(WindowDpi(handle_));
        break;
    case WM_TIMER:
        if (wParam == kAddRetryTimer) {
            TryToAdd();
            return 0;
        }
        if (wParam != kShellWaitTimer) break;
        if (NotificationAreaExists()) AddAgain();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam) Remove();
        return 0;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT CALLBACK TTrayIcon::StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    instrument::Message(message);
    if (TMessageOrigin::Foreign(window, message, wParam)) return DefWindowProcW(window, message, wParam, lParam);
    TTrayIcon* const icon = WindowOwner<TTrayIcon>(window, message, lParam);
    if (!icon) return DefWindowProcW(window, message, wParam, lParam);
    icon->handle_ = window;  // known from the first message, before CreateWindowEx returns
    try {
        return icon->WndProc(message, wParam, lParam);
    } catch (...) {
        // An error from the mouse handler is not the kind the program carries on after: it ends
        // the message loop and reaches the entry point, which reports it.
        Application->EndWithException();
        return 0;
    }
}
