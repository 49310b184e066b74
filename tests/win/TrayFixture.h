// The tray tests' fixture: every call the tray icon makes to the shell, seen on its way to the real one, and the
// shell's notifications sent as a shell sends them, from a thread of its own.
#pragma once

#include "GrinletFixture.h"

#include "Catalogue.h"

#include <shellapi.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct ShellCall {
    DWORD message;
    NOTIFYICONDATAW data;
    BOOL result;
    DWORD time;  // GetTickCount when the call was made
};

// What a shell sends to the icon's window, each step after a pause of so many milliseconds.
struct ShellScript {
    HWND window;
    UINT message;
    std::vector<std::pair<DWORD, std::pair<WPARAM, LPARAM>>> steps;
};

inline DWORD WINAPI RunShellScript(void* parameter) {
    const ShellScript& script = *static_cast<const ShellScript*>(parameter);
    for (const auto& [after, packed] : script.steps) {
        Sleep(after);
        SendNotifyMessageW(script.window, script.message, packed.first, packed.second);
    }
    return 0;
}


// Every call the tray icon makes to the shell, seen on its way to the real one.
class TrayTest : public GrinletFixture {
protected:
    void SetUp() override {
        GrinletFixture::SetUp();
        SetCursorPos(700, 500);  // off the palette, whose hot tracking selects what lies under the pointer
        savedNotify_ = TTrayIcon::NotifyFunction;
        savedAreaExists_ = TTrayIcon::NotificationAreaExists;
        TTrayIcon::NotifyFunction = [this](DWORD message, NOTIFYICONDATAW* data) {
            const bool refusedAdd = message == NIM_ADD && (refuseAdd_ || refuseAdds_ > 0);
            if (message == NIM_ADD && refuseAdds_ > 0) --refuseAdds_;
            const bool refused = refusedAdd || (refuseVersion_ && message == NIM_SETVERSION);
            const bool takesFocus = shellTakesFocus_ && message == NIM_SETFOCUS;
            const BOOL result = refused ? FALSE : takesFocus ? TRUE : Shell_NotifyIconW(message, data);
            calls_.push_back({message, *data, result, GetTickCount()});
            log_.push_back(message == NIM_DELETE ? L"icon removed" : L"");
            return result;
        };
        // The icon's place as a shell tells it; none, as Wine's shell answers, unless a test gives one.
        savedRect_ = TTrayIcon::RectFunction;
        TTrayIcon::RectFunction = [this](const NOTIFYICONIDENTIFIER* icon, RECT* place) -> HRESULT {
            if (!iconRect_) return E_NOTIMPL;
            EXPECT_EQ(icon->hWnd, Added().hWnd);
            EXPECT_EQ(icon->uID, Added().uID);
            *place = *iconRect_;
            return S_OK;
        };
    }
    void TearDown() override {
        boxFixture_ = nullptr;
        GrinletFixture::TearDown();
        TTrayIcon::NotifyFunction = savedNotify_;
        TTrayIcon::NotificationAreaExists = savedAreaExists_;
        TTrayIcon::RectFunction = savedRect_;
    }

    // A new start of the program in this test: the previous one ends first.
    void Restart(int showCommand) {
        app_.reset();
        GrinletForm = nullptr;
        calls_.clear();
        openedMenus_.clear();
        showCount_ = 0;
        CreateForm(showCommand);
    }

    // The adds the shell took, less the deletes it took: the icons of ours it holds.
    int IconsInForce() const {
        int count = 0;
        for (const ShellCall& call : calls_)
            if (call.result) count += call.message == NIM_ADD ? 1 : call.message == NIM_DELETE ? -1 : 0;
        return count;
    }

    void AnnounceTaskbar() {
        PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
        Pump();
    }

    const NOTIFYICONDATAW& Added() {
        for (const ShellCall& call : calls_)
            if (call.message == NIM_ADD) return call.data;
        ADD_FAILURE() << "the icon was never added";
        static NOTIFYICONDATAW none{};
        return none;
    }

    int AddCount() const { return Calls(NIM_ADD); }
    int Calls(DWORD message) const {
        int count = 0;
        for (const ShellCall& call : calls_) count += call.message == message;
        return count;
    }

    void ForgetFocusCalls() {
        std::erase_if(calls_, [](const ShellCall& call) { return call.message == NIM_SETFOCUS; });
    }

    // Whether the shell took the newer callback version that the program asks for, for its icon as it is now.
    bool ShellTookNewerVersion() const {
        bool took = false;
        for (const ShellCall& call : calls_)
            if (call.message == NIM_SETVERSION) took = call.result && call.data.uVersion == NOTIFYICON_VERSION_4;
        return took;
    }

    // The shell forgets the version with the icon: each icon it took is asked for the newer one at once.
    void ExpectNewerVersionAskedAfterEveryAdd() {
        for (size_t i = 0; i < calls_.size(); ++i) {
            if (calls_[i].message != NIM_ADD || !calls_[i].result) continue;
            SCOPED_TRACE("the shell call after add number " + std::to_string(i));
            ASSERT_LT(i + 1, calls_.size());
            const ShellCall& next = calls_[i + 1];
            EXPECT_EQ(next.message, static_cast<DWORD>(NIM_SETVERSION));
            EXPECT_EQ(next.data.uVersion, static_cast<UINT>(NOTIFYICON_VERSION_4));
            EXPECT_EQ(next.data.hWnd, calls_[i].data.hWnd);
            EXPECT_EQ(next.data.uID, calls_[i].data.uID);
        }
    }

    // Asks the real notification area whether it holds an icon: changing a missing icon fails.
    static bool ShellHolds(const NOTIFYICONDATAW& icon) {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof(data);
        data.hWnd = icon.hWnd;
        data.uID = icon.uID;
        return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
    }
    bool IconInTray() { return ShellHolds(Added()); }

    // A notification packed as the shell packs it: with the newer callback version, the event and the icon's id in
    // lParam and a place on the screen in wParam; with the oldest, the id and the event.
    std::pair<WPARAM, LPARAM> Packed(UINT event, POINT at) {
        if (!ShellTookNewerVersion()) return {Added().uID, event};
        return {MAKEWPARAM(at.x, at.y), MAKELPARAM(event, Added().uID)};
    }

    // One notification for the shell to send: `after` milliseconds after the one before it.
    struct Sent {
        UINT event;
        POINT at;
        DWORD after = 0;
    };

    // Notifications sent as the shell sends them: from a thread of its own (the shell's process, on Windows), with
    // SendNotifyMessage, which does not wait for the icon's window. They arrive as this thread next looks at its
    // messages, or the loop of a menu open meanwhile does; the test's thread takes them until the shell is done.
    void ShellSends(const std::vector<Sent>& events) {
        ShellScript script{Added().hWnd, Added().uCallbackMessage, {}};
        for (const Sent& sent : events) script.steps.push_back({sent.after, Packed(sent.event, sent.at)});
        const HANDLE shell = CreateThread(nullptr, 0, RunShellScript, &script, 0, nullptr);
        ASSERT_NE(shell, nullptr);
        while (MsgWaitForMultipleObjects(1, &shell, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
            app_->ProcessMessages();
        CloseHandle(shell);
        Pump();
    }

    // What the shell sends for a mouse action: with the newer version, a release is followed by its own notification.
    std::vector<UINT> ShellEvents(UINT mouseMessage) const {
        if (ShellTookNewerVersion() && mouseMessage == WM_LBUTTONUP) return {mouseMessage, NIN_SELECT};
        if (ShellTookNewerVersion() && mouseMessage == WM_RBUTTONUP) return {mouseMessage, WM_CONTEXTMENU};
        return {mouseMessage};
    }
    static POINT Pointer() {
        POINT position{};
        GetCursorPos(&position);
        return position;
    }

    // Mouse actions on the icon, at the pointer, all sent at once: what comes after a press that opened a menu
    // arrives while that menu is open.
    void MouseAtOnce(std::initializer_list<UINT> mouseMessages, DWORD lastAfter = 0) {
        std::vector<Sent> events;
        for (UINT message : mouseMessages)
            for (UINT event : ShellEvents(message)) events.push_back({event, Pointer()});
        if (lastAfter) events[events.size() - ShellEvents(*(mouseMessages.end() - 1)).size()].after = lastAfter;
        ShellSends(events);
    }
    // Each after the one before has been handled, and a menu it opened has closed.
    void Mouse(UINT mouseMessage) { MouseAtOnce({mouseMessage}); }
    void Mouse(std::initializer_list<UINT> mouseMessages) {
        for (UINT message : mouseMessages) Mouse(message);
    }

    void PumpFor(DWORD milliseconds) {
        for (const DWORD start = GetTickCount(); GetTickCount() - start < milliseconds;) {
            Pump();
            Sleep(50);
        }
    }

    // Message boxes as a person meets them: the real box, which runs its own message loop until the test closes it.
    // Meanwhile `whileOpen` runs in that loop, given the box; then the box's OK is pressed, unless it closed already.
    void BoxesStayOpen(std::function<void(HWND box)> whileOpen = {}) {
        boxFixture_ = this;
        whileBoxOpen_ = std::move(whileOpen);
        app_->MessageBoxFunction = [this](HWND owner, const std::wstring& text, const std::wstring& caption,
                                          UINT flags) {
            boxes_.push_back({text, caption, flags, owner});
            SetTimer(nullptr, 0, 10, WhenTheBoxShows);
            return ::MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
        };
    }

    // Another program's window, which the test puts in front of the box before each step on the icon; destroyed by
    // the caller.
    static HWND OpenOtherWindow() {
        return CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 100, 200, 200, nullptr,
                               nullptr, nullptr, nullptr);
    }
    void PutInFront(HWND other) {
        SetForegroundWindow(other);
        Pump();
        ASSERT_EQ(GetForegroundWindow(), other);
    }
    // A double click on the icon as the shell sends it, the newer version's NIN_SELECT after each release.
    void ShellSendsDoubleClick(POINT at) {
        ShellSends({{WM_LBUTTONDOWN, at}, {WM_LBUTTONUP, at}, {NIN_SELECT, at}, {WM_LBUTTONDBLCLK, at},
                    {WM_LBUTTONUP, at}, {NIN_SELECT, at}});
    }

    // The message box this thread shows, if any.
    static HWND ShownBox() {
        HWND found = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindShownBox, reinterpret_cast<LPARAM>(&found));
        return found;
    }

    void Minimise() {
        SendMessageW(Form().Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        Pump();
    }

    // "PopTray" or "Pop", told apart by their lines (the tray menu: its title, a separator and the emoticons).
    static std::wstring MenuName(const std::vector<MenuLine>& lines) {
        if (lines.size() == 6 && lines[2].text == L"バージョン情報(&A)...") return L"Pop";
        if (!lines.empty() && lines[0].text == L"Grinlet" && (lines.size() == 2 || lines.size() == catalogue::Count + 2))
            return L"PopTray";
        return L"?";
    }

    std::vector<std::wstring> OpenedMenuNames() {
        std::vector<std::wstring> names;
        for (const auto& lines : openedMenus_) names.push_back(MenuName(lines));
        return names;
    }

    void CopyFromPalette(int index) {
        Form().LView->SelectItem(index);
        Pump();
        const HWND list = Form().LView->Handle();
        NMITEMACTIVATE activate{};
        activate.hdr = {list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), static_cast<UINT>(NM_DBLCLK)};
        activate.iItem = index;
        SendMessageW(Form().Handle(), WM_NOTIFY, activate.hdr.idFrom, reinterpret_cast<LPARAM>(&activate));
    }

    std::vector<ShellCall> calls_;
    std::vector<std::wstring> log_;
    bool refuseAdd_ = false;
    int refuseAdds_ = 0;  // so many adds to come are refused
    bool refuseVersion_ = false;  // a shell older than the newer callback version
    // A shell that takes the keyboard back when asked, as Windows' does; Wine's answers no.
    bool shellTakesFocus_ = false;
    std::optional<RECT> iconRect_;

private:
    static BOOL CALLBACK FindShownBox(HWND window, LPARAM found) {
        wchar_t className[16] = {};
        GetClassNameW(window, className, 15);
        if (lstrcmpW(className, L"#32770") || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    static void CALLBACK WhenTheBoxShows(HWND, UINT, UINT_PTR timer, DWORD) {
        const HWND box = ShownBox();
        if (boxFixture_ && !box) return;  // looked for again at the next tick
        KillTimer(nullptr, timer);
        if (!boxFixture_) return;
        if (boxFixture_->whileBoxOpen_) boxFixture_->whileBoxOpen_(box);
        if (IsWindow(box)) PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    static inline TrayTest* boxFixture_ = nullptr;
    std::function<void(HWND box)> whileBoxOpen_;

    decltype(TTrayIcon::NotifyFunction) savedNotify_;
    decltype(TTrayIcon::RectFunction) savedRect_;
    decltype(TTrayIcon::NotificationAreaExists) savedAreaExists_;
};
