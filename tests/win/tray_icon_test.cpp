// The icon in the notification area: added with the program's icon and tooltip, removed at exit, added again after
// the shell restarts (and asked again while a new shell refuses it), a start before the shell, the end of the session,
// a refused icon.
#include "TrayFixture.h"

#include "platform/Files.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int);  // the program's entry point, linked in

namespace {

TEST_F(TrayTest, IconIsAddedWithTheProgramsIconAndTooltipAndRemovedAfterFormDestroy) {
    CreateForm();
    ASSERT_EQ(AddCount(), 1);
    const NOTIFYICONDATAW& added = Added();
    EXPECT_EQ(added.hWnd, Form().TrayIcon->Handle());
    EXPECT_EQ(added.uFlags & (NIF_MESSAGE | NIF_ICON), static_cast<UINT>(NIF_MESSAGE | NIF_ICON));
    EXPECT_TRUE(IconInTray());
    ExpectNewerVersionAskedAfterEveryAdd();
    EXPECT_TRUE(ShellTookNewerVersion());

    // The tooltip the shell last heard of, shown as the standard tooltip under the newer version too.
    std::wstring tip;
    for (const ShellCall& call : calls_) {
        if (!(call.data.uFlags & NIF_TIP)) continue;
        tip = call.data.szTip;
        EXPECT_TRUE(call.data.uFlags & NIF_SHOWTIP);
    }
    EXPECT_EQ(tip, L"Grinlet");

    // The program's own icon, in the small size the notification area shows.
    ICONINFO icon{};
    ASSERT_TRUE(GetIconInfo(added.hIcon, &icon));
    BITMAP colour{};
    GetObjectW(icon.hbmColor, sizeof(colour), &colour);
    EXPECT_EQ(colour.bmWidth, GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(colour.bmHeight, GetSystemMetrics(SM_CYSMICON));
    DeleteObject(icon.hbmColor);
    DeleteObject(icon.hbmMask);

    // A window the "TaskbarCreated" broadcast reaches: top-level, not message-only.
    EXPECT_EQ(GetAncestor(added.hWnd, GA_PARENT), GetDesktopWindow());
    EXPECT_FALSE(IsWindowVisible(added.hWnd));

    ShowForm();
    const TNotifyEvent formDestroy = Form().OnDestroy;
    Form().OnDestroy = [this, formDestroy](TObject* sender) {
        log_.push_back(L"FormDestroy");
        formDestroy(sender);
    };
    const NOTIFYICONDATAW kept = added;
    app_.reset();
    std::erase(log_, L"");
    EXPECT_EQ(log_, (std::vector<std::wstring>{L"FormDestroy", L"icon removed"}));
    EXPECT_FALSE(ShellHolds(kept));
}

TEST_F(TrayTest, AfterAnyTaskbarCreatedTheIconIsThereOnceAndIsRemovedAtExit) {
    struct Case {
        const char* what;
        bool shellForgotTheIcon;
        int announcements;
    } cases[] = {
        {"a restarted shell that forgot the icon", true, 1},
        {"two announcements while the icon is there", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart(SW_SHOWNORMAL);
        ShowForm();
        if (c.shellForgotTheIcon) {
            NOTIFYICONDATAW forgotten = Added();
            ASSERT_TRUE(TTrayIcon::NotifyFunction(NIM_DELETE, &forgotten));
            ASSERT_FALSE(IconInTray());
        }
        for (int i = 0; i < c.announcements; ++i) AnnounceTaskbar();
        EXPECT_TRUE(IconInTray());
        EXPECT_EQ(IconsInForce(), 1);
        ExpectNewerVersionAskedAfterEveryAdd();
        EXPECT_TRUE(ShellTookNewerVersion());
        EXPECT_TRUE(boxes_.empty());
        const NOTIFYICONDATAW kept = Added();
        app_.reset();
        EXPECT_EQ(IconsInForce(), 0) << "the icon was not removed at exit";
        EXPECT_FALSE(ShellHolds(kept));
    }
}

// A shell that has just announced its new notification area may not take icons yet: the icon is asked again over some
// seconds until the shell takes it, afresh after each announcement. Should it never, the palette hidden in the tray is
// shown, so that there is always a way back to the program; then a minimise leaves its taskbar button.
TEST_F(TrayTest, IconRefusedAfterTaskbarCreatedIsAskedAgainAndThePaletteShownWhenTheShellNeverTakesIt) {
    struct Case {
        const char* what;
        int refusals;
        bool taken;
    } cases[] = {{"taken at the third attempt", 2, true},
                 {"restarted again later, taken at the fifth attempt", 4, true},
                 {"restarted once more, never taken", 1000, false}};
    CreateForm();
    ShowForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Minimise();
        const HWND window = Form().Handle();
        ASSERT_FALSE(IsWindowVisible(window));
        NOTIFYICONDATAW forgotten = Added();
        ASSERT_TRUE(TTrayIcon::NotifyFunction(NIM_DELETE, &forgotten));  // the restarted shell has no icon of ours
        const int addsBefore = AddCount();
        refuseAdds_ = c.refusals;
        AnnounceTaskbar();
        for (int i = 0; i < 200 && IconsInForce() == 0 && !IsWindowVisible(window); ++i) PumpFor(50);
        EXPECT_EQ(IconInTray(), c.taken);
        EXPECT_EQ(IconsInForce(), c.taken ? 1 : 0);
        EXPECT_EQ(IsWindowVisible(window) != FALSE, !c.taken) << "the palette is out of reach, or shown for nothing";
        if (c.taken) EXPECT_EQ(AddCount() - addsBefore, c.refusals + 1);
        const int adds = AddCount();
        PumpFor(2500);
        EXPECT_EQ(AddCount(), adds) << "the shell is still asked";
        EXPECT_TRUE(boxes_.empty());
        Minimise();
        EXPECT_EQ(IsWindowVisible(window) != FALSE, !c.taken) << "a minimise with no icon leaves the taskbar button";
        if (c.taken) ExpectNewerVersionAskedAfterEveryAdd();
        refuseAdds_ = 0;
    }
}

// The attempts after a shell's announcement, as the shell sees them: five in all, the first at once and each of the
// others a second after the one before, so that they span four seconds, the time a restarted shell may take before it
// takes icons; the palette is shown at once after the fifth is refused.
TEST_F(TrayTest, AnIconRefusedAfterTaskbarCreatedIsAskedFiveTimesASecondApart) {
    constexpr int kAttempts = 5;
    constexpr DWORD kInterval = 1000;      // milliseconds
    constexpr DWORD kTimerSlack = 20;      // a timer's tick and the clock's may each round the time down
    constexpr DWORD kLateWakeUp = 500;     // how late a busy machine may wake the thread
    CreateForm();
    ShowForm();
    Minimise();
    const HWND window = Form().Handle();
    ASSERT_FALSE(IsWindowVisible(window));
    NOTIFYICONDATAW forgotten = Added();
    ASSERT_TRUE(TTrayIcon::NotifyFunction(NIM_DELETE, &forgotten));  // the restarted shell has no icon of ours
    const size_t before = calls_.size();
    refuseAdds_ = 1000;
    const DWORD announced = GetTickCount();
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    // Every message handled as it comes, so that each attempt is seen when its timer fires.
    DWORD shown = 0;
    while (GetTickCount() - announced < 15000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        app_->ProcessMessages();
        if (IsWindowVisible(window)) {
            shown = GetTickCount();
            break;
        }
    }
    ASSERT_NE(shown, 0u) << "the palette was never shown";

    const auto attemptTimes = [&] {
        std::vector<DWORD> times;
        for (size_t i = before; i < calls_.size(); ++i)
            if (calls_[i].message == NIM_ADD) times.push_back(calls_[i].time);
        return times;
    };
    const std::vector<DWORD> attempts = attemptTimes();
    ASSERT_EQ(attempts.size(), static_cast<size_t>(kAttempts)) << "attempts before the palette was shown";
    EXPECT_LT(attempts.front() - announced, kLateWakeUp) << "the first attempt did not come at once";
    for (size_t i = 1; i < attempts.size(); ++i) {
        SCOPED_TRACE("attempt " + std::to_string(i + 1));
        EXPECT_GE(attempts[i] - attempts[i - 1], kInterval - kTimerSlack);
        EXPECT_LT(attempts[i] - attempts[i - 1], kInterval + kLateWakeUp);
    }
    EXPECT_LT(shown - attempts.back(), kLateWakeUp) << "the palette was not shown as the last attempt was refused";
    PumpFor(2500);
    EXPECT_EQ(attemptTimes().size(), static_cast<size_t>(kAttempts)) << "the shell is still asked";
    refuseAdds_ = 0;
}

// At logon the program may start before the shell has made its notification area.
TEST_F(TrayTest, StartedBeforeTheShellRunsWithItsWindowAndAddsTheIconWhenTheShellAnnouncesIt) {
    TTrayIcon::NotificationAreaExists = [] { return false; };
    struct Case {
        const char* how;
        int showCommand;
        bool iconic;
    } cases[] = {{"started normally", SW_SHOWNORMAL, false}, {"started minimised", SW_SHOWMINNOACTIVE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        refuseAdd_ = true;
        Restart(c.showCommand);
        ShowForm();
        const HWND window = Form().Handle();
        EXPECT_TRUE(boxes_.empty());
        EXPECT_EQ(AddCount(), 1);
        EXPECT_EQ(IconsInForce(), 0);
        EXPECT_TRUE(IsWindowVisible(window)) << "with no icon, the window or its taskbar button stays";
        EXPECT_EQ(IsIconic(window) != FALSE, c.iconic);
        Minimise();
        EXPECT_TRUE(IsWindowVisible(window)) << "minimised with no icon to come back by";
        SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
        Pump();

        refuseAdd_ = false;
        AnnounceTaskbar();
        EXPECT_EQ(AddCount(), 2);
        EXPECT_TRUE(IconInTray());
        ExpectNewerVersionAskedAfterEveryAdd();
        EXPECT_TRUE(ShellTookNewerVersion());
        EXPECT_EQ(IconsInForce(), 1);
        EXPECT_TRUE(boxes_.empty());
        Minimise();
        EXPECT_FALSE(IsWindowVisible(window)) << "with the icon there, a minimise leaves only the icon";
        app_.reset();
        EXPECT_EQ(IconsInForce(), 0);
    }
}

// A shell that makes its notification area without announcing it, as Wine's does: the icon comes all the same.
TEST_F(TrayTest, StartedBeforeASilentShellAddsTheIconOnceTheNotificationAreaIsThere) {
    bool areaExists = false;
    TTrayIcon::NotificationAreaExists = [&areaExists] { return areaExists; };
    refuseAdd_ = true;
    Restart(SW_SHOWMINNOACTIVE);
    ShowForm();
    const HWND window = Form().Handle();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(IsWindowVisible(window)) << "its taskbar button stays while there is no icon";

    PumpFor(1500);
    EXPECT_EQ(AddCount(), 1) << "no second add while the notification area is missing";

    areaExists = true;
    refuseAdd_ = false;
    for (int i = 0; i < 60 && IconsInForce() == 0; ++i) PumpFor(50);
    EXPECT_TRUE(IconInTray()) << "the icon did not come without the shell's announcement";
    EXPECT_EQ(IconsInForce(), 1);
    ExpectNewerVersionAskedAfterEveryAdd();
    EXPECT_TRUE(ShellTookNewerVersion());
    EXPECT_TRUE(boxes_.empty());
    const int adds = AddCount();
    PumpFor(1500);
    EXPECT_EQ(AddCount(), adds) << "the shell is still asked after the icon is there";
    Minimise();
    EXPECT_FALSE(IsWindowVisible(window)) << "with the icon there, a minimise leaves only the icon";
    app_.reset();
    EXPECT_EQ(IconsInForce(), 0);
}

TEST_F(TrayTest, EndingSessionRemovesTheIconOnlyWhenTheSessionReallyEnds) {
    CreateForm();
    const HWND tray = Form().TrayIcon->Handle();
    EXPECT_EQ(SendMessageW(tray, WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageW(tray, WM_ENDSESSION, FALSE, 0);
    EXPECT_TRUE(IconInTray());
    SendMessageW(tray, WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(IconInTray());
}

// What the standard error box showed: its caption, text and buttons, read from the real box.
struct SeenBox {
    std::wstring caption;
    std::wstring text;
    std::vector<std::wstring> buttons;
    bool icon = false;
};

struct BoxWatch {
    DWORD thread;
    SeenBox seen;
    bool found = false;
};

BOOL CALLBACK ReadBoxChild(HWND child, LPARAM watch) {
    auto& seen = reinterpret_cast<BoxWatch*>(watch)->seen;
    wchar_t className[32] = {}, text[512] = {};
    GetClassNameW(child, className, 31);
    GetWindowTextW(child, text, 511);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    if (!lstrcmpiW(className, L"Button")) seen.buttons.push_back(text);
    if (!lstrcmpiW(className, L"Static") && (style & SS_TYPEMASK) == SS_ICON) seen.icon = true;
    if (!lstrcmpiW(className, L"Static") && (style & SS_TYPEMASK) != SS_ICON && text[0]) seen.text = text;
    return TRUE;
}

BOOL CALLBACK FindBox(HWND window, LPARAM watch) {
    wchar_t className[32] = {};
    GetClassNameW(window, className, 31);
    if (lstrcmpW(className, L"#32770") || !IsWindowVisible(window)) return TRUE;
    auto& w = *reinterpret_cast<BoxWatch*>(watch);
    wchar_t caption[128] = {};
    GetWindowTextW(window, caption, 127);
    w.seen.caption = caption;
    EnumChildWindows(window, ReadBoxChild, watch);
    w.found = true;
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    return FALSE;
}

// Reads the box the given thread shows, then presses its OK button.
DWORD WINAPI WatchForBox(void* watch) {
    auto& w = *static_cast<BoxWatch*>(watch);
    for (int i = 0; i < 400 && !w.found; ++i) {
        Sleep(25);
        EnumThreadWindows(w.thread, FindBox, reinterpret_cast<LPARAM>(&w));
    }
    return 0;
}

TEST_F(TrayTest, RefusedIconEndsTheProgramWithTheReadErrorBeforeFormCreate) {
    ASSERT_TRUE(TTrayIcon::NotificationAreaExists()) << "the shell's notification area is there, and refuses the icon";
    refuseAdd_ = true;
    BoxWatch watch{GetCurrentThreadId(), {}};
    const HANDLE watcher = CreateThread(nullptr, 0, WatchForBox, &watch, 0, nullptr);
    const int exitCode = wWinMain(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
    WaitForSingleObject(watcher, 15000);
    CloseHandle(watcher);

    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(watch.found) << "no error box was shown";
    EXPECT_EQ(watch.seen.caption, L"Grinlet");
    EXPECT_EQ(watch.seen.text, L"TrayIcon.Visible の読み込み中のエラー : Cannot Create System Shell Notification Icon.");
    EXPECT_EQ(watch.seen.buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_TRUE(watch.seen.icon);
    EXPECT_EQ(GrinletForm, nullptr);
    EXPECT_EQ(AddCount(), 1);
    EXPECT_EQ(GetFileAttributesW(PathBesideProgram(L"Grinlet.ini").c_str()), INVALID_FILE_ATTRIBUTES)
        << "FormDestroy ran and saved the placement";
}

}  // namespace
