// The program's icon in the notification area, its notifications and what they lead to.
#include "TrayIcon.h"

#include "Application.h"
#include "Instrument.h"
#include "Menus.h"
#include "WindowOwner.h"

#include <windowsx.h>

#include <cstdlib>
#include <cwchar>
#include <optional>
#include <utility>

std::function<BOOL(DWORD, NOTIFYICONDATAW*)> TTrayIcon::NotifyFunction = [](DWORD message, NOTIFYICONDATAW* data) {
    return Shell_NotifyIconW(message, data);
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

std::optional<TMouseButton> PressedButton(UINT mouseMessage) {
    switch (mouseMessage) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: return TMouseButton::mbLeft;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: return TMouseButton::mbRight;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: return TMouseButton::mbMiddle;
    }
    return std::nullopt;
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

TTrayIcon* TTrayIcon::busyIcon_ = nullptr;

// While a handler of the icon runs, and with it any menu the handler opens.
class TTrayIcon::BusyScope {
public:
    explicit BusyScope(TTrayIcon& icon) : icon_(icon) {
        CatchUpWithFocusChanges();
        icon_.busy_ = true;
        busyIcon_ = &icon_;
        icon_.menuFilter_.reset(SetWindowsHookExW(WH_MSGFILTER, MenuMessageFilter, nullptr, GetCurrentThreadId()));
    }
    ~BusyScope() {
        icon_.menuFilter_.reset();
        busyIcon_ = nullptr;
        icon_.busy_ = false;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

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
    if (!visible_) return;
    NOTIFYICONDATAW data = IconData(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    // The announcement also comes while the icon is still there (a second one, or one that another
    // program sent): the shell then refuses the add, and the icon it keeps is ours all the same.
    added_ = NotifyFunction(NIM_ADD, &data) || NotifyFunction(NIM_MODIFY, &data);
    if (!added_) return;
    KillTimer(handle_, kShellWaitTimer);
    AskForKeyboardNotifications();
}

void TTrayIcon::AskForKeyboardNotifications() {
    // Version 4 (Windows Vista and later) reports Enter, Space, the menu key and Shift+F10 on the focused icon as
    // keys, where older versions pass them off as right clicks. The shell forgets the version with the icon.
    NOTIFYICONDATAW data = IconData(0);
    data.uVersion = NOTIFYICON_VERSION_4;
    keyboardVersion_ = NotifyFunction(NIM_SETVERSION, &data) != FALSE;
    rightReleased_ = false;
}

void TTrayIcon::GiveFocusBack() {
    // The keyboard user came from the notification area and goes back there, unless what the menu led to has
    // taken the foreground (another program that a command started).
    const HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    if (foreground) GetWindowThreadProcessId(foreground, &process);
    if (foreground && process != GetCurrentProcessId()) return;
    NOTIFYICONDATAW data = IconData(0);
    NotifyFunction(NIM_SETFOCUS, &data);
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
    if (!std::exchange(added_, false)) return;
    NOTIFYICONDATAW data = IconData(0);
    NotifyFunction(NIM_DELETE, &data);
}

bool TTrayIcon::Triggers(TTrayIconMessage setting, TMouseButton button, Action action) const {
    const bool left = button == TMouseButton::mbLeft;
    const bool right = button == TMouseButton::mbRight;
    switch (setting) {
    case TTrayIconMessage::imClick: return action == Action::release && left;
    case TTrayIconMessage::imDoubleClick: return action == Action::doubleClick;
    case TTrayIconMessage::imMouseDown: return action == Action::press;
    case TTrayIconMessage::imMouseUp: return action == Action::release;
    case TTrayIconMessage::imLeftClickUp: return action == Action::release && left;
    case TTrayIconMessage::imLeftDoubleClick: return action == Action::doubleClick && left;
    case TTrayIconMessage::imRightClickUp: return action == Action::release && right;
    case TTrayIconMessage::imRightDoubleClick: return action == Action::doubleClick && right;
    case TTrayIconMessage::imNone: return false;
    }
    return false;
}

void TTrayIcon::Notification(UINT event, POINT anchor) {
    switch (event) {
    case WM_LBUTTONDOWN: return Press(TMouseButton::mbLeft);
    case WM_RBUTTONDOWN: return Press(TMouseButton::mbRight);
    case WM_MBUTTONDOWN: return Press(TMouseButton::mbMiddle);
    case WM_LBUTTONUP: return Release(TMouseButton::mbLeft);
    case WM_RBUTTONUP:
        rightReleased_ = keyboardVersion_;
        return Release(TMouseButton::mbRight);
    case WM_MBUTTONUP: return Release(TMouseButton::mbMiddle);
    case WM_LBUTTONDBLCLK: return DoubleClick(TMouseButton::mbLeft);
    case WM_RBUTTONDBLCLK: return DoubleClick(TMouseButton::mbRight);
    case WM_MBUTTONDBLCLK: return DoubleClick(TMouseButton::mbMiddle);
    case NIN_SELECT: return;  // after a left release: the press has done what a left click does
    case NIN_KEYSELECT: return Keyboard(OnKeySelect, anchor);
    case WM_CONTEXTMENU:
        // After a right release it is that click's: the press, or else the release, has opened the menu.
        if (std::exchange(rightReleased_, false)) return;
        return Keyboard(OnContextMenu, anchor);
    }
}

void TTrayIcon::Keyboard(const TTrayKeyEvent& event, POINT anchor) {
    // One key press opens one menu: Enter may send NIN_KEYSELECT twice, and whatever was sent before the menu
    // opened from the first has closed belongs to the same press (the menu holds the keyboard while it is open).
    if (busy_) return;
    if (keyMenuClosed_ && static_cast<LONG>(static_cast<DWORD>(GetMessageTime()) - *keyMenuClosed_) <= 0) return;
    openingPress_.reset();
    pressOpenedMenu_ = false;
    restoreAfterMenu_ = false;
    {
        const BusyScope busy(*this);
        if (event) event(this, anchor.x, anchor.y);
    }
    keyMenuClosed_ = GetTickCount();
    if (std::exchange(restoreAfterMenu_, false))
        Application->Restore();  // a double click on the icon while the menu was open
    else
        GiveFocusBack();
}

void TTrayIcon::Press(TMouseButton button) {
    rightReleased_ = false;
    const POINT position = CursorPosition();
    if (busy_) return PressWhileBusy(button, GetTickCount(), position);
    openingPress_ = MousePress{button, GetTickCount(), position};
    restoreAfterMenu_ = false;
    const unsigned menusBefore = TPopupMenu::PopupCount();
    {
        const BusyScope busy(*this);
        if (OnMouseDown) OnMouseDown(this, button, KeyboardShiftState(), position.x, position.y);
        React(button, Action::press);
    }
    pressOpenedMenu_ = TPopupMenu::PopupCount() != menusBefore;
    if (std::exchange(restoreAfterMenu_, false)) Application->Restore();
}

void TTrayIcon::PressWhileBusy(TMouseButton button, DWORD time, POINT position) {
    if (IsSecondClick(button, time, position) && Triggers(RestoreOn, button, Action::doubleClick))
        restoreAfterMenu_ = true;
    EndMenu();  // a press on the icon closes the menu that the icon opened, as a press anywhere else does
}

LRESULT CALLBACK TTrayIcon::MenuMessageFilter(int code, WPARAM wParam, LPARAM lParam) {
    // A menu opened at the cursor lies under the pointer, so the second press of a double click on
    // the icon lands on the menu, and the icon never hears of it. Taken out of the menu's own loop
    // here, it still counts as the double click, and closes the menu.
    if (code == MSGF_MENU && busyIcon_) {
        const MSG& message = *reinterpret_cast<const MSG*>(lParam);
        const std::optional<TMouseButton> button = PressedButton(message.message);
        if (button && busyIcon_->IsSecondClick(*button, message.time, message.pt)) {
            busyIcon_->PressWhileBusy(*button, message.time, message.pt);
            return TRUE;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool TTrayIcon::IsSecondClick(TMouseButton button, DWORD time, POINT position) const {
    if (!openingPress_) return false;  // the menu was opened from the keyboard
    const auto elapsed = static_cast<LONG>(time - openingPress_->time);
    return button == openingPress_->button && elapsed <= static_cast<LONG>(GetDoubleClickTime()) &&
           std::abs(position.x - openingPress_->position.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(position.y - openingPress_->position.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

void TTrayIcon::Release(TMouseButton button) {
    // The release of a press that opened a menu belongs to that click: it opens no second menu.
    if (busy_) return;
    if (openingPress_ && button == openingPress_->button && std::exchange(pressOpenedMenu_, false)) return;
    const BusyScope busy(*this);
    React(button, Action::release);
}

void TTrayIcon::DoubleClick(TMouseButton button) {
    if (busy_) {
        if (Triggers(RestoreOn, button, Action::doubleClick)) restoreAfterMenu_ = true;
        EndMenu();
        return;
    }
    const BusyScope busy(*this);
    React(button, Action::doubleClick);
}

void TTrayIcon::React(TMouseButton button, Action action) {
    if (Triggers(RestoreOn, button, action)) Application->Restore();
    if (Triggers(PopupMenuOn, button, action) && PopupMenu) {
        const POINT position = CursorPosition();
        if (const HWND form = Application->Handle()) SetForegroundWindow(form);
        PopupMenu->Popup(position.x, position.y);
    }
}

LRESULT TTrayIcon::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CallbackMessage) {
        // The newer version packs the event and the icon's id into lParam and the icon's place into wParam.
        if (keyboardVersion_) {
            if (HIWORD(lParam) == kIconId) Notification(LOWORD(lParam), {GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam)});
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
