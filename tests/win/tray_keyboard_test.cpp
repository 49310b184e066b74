// The keys on the focused icon: Enter and Space, the menu key and Shift+F10, each opening its menu once, and where
// the keyboard goes when the menu has closed.
#include "TrayFixture.h"

#include "platform/Files.h"

namespace {

// Win+B and the arrow keys give the icon the keyboard focus in the notification area; the shell then reports Enter
// (NIN_KEYSELECT, often twice) and Space (once) as NIN_KEYSELECT with the icon's place, the menu key and Shift+F10 as
// WM_CONTEXTMENU with no place, and sends them as it sends every notification. Each press opens its menu once, Enter's
// at the icon, the menu key's at the pointer where the shell tells no icon's place, press after press, with the
// palette shown or hidden. When the menu has closed, or the command chosen in it has returned, the keyboard goes back
// to the notification area unless a window takes it: none after Escape, nor after a copy with the palette in the tray;
// the palette shown or the help viewer does. The version box is decided on once it has closed (the command returns
// only then): with the palette in the tray, no window is left to take the keyboard. Where the keyboard goes back, the
// hidden palette is not left the foreground window; where it stays with the palette, the palette is active.
TEST_F(TrayTest, EveryKeyPressOnTheFocusedIconOpensItsMenuOnceAndTheKeyboardGoesBackWhenNoWindowTakesIt) {
    CreateForm();
    ShowForm();
    BoxesStayOpen();
    ASSERT_TRUE(ShellTookNewerVersion());
    const POINT icon{37, 11};  // not where the pointer is
    struct Press {
        const char* key;
        std::vector<UINT> sent;
        const wchar_t* menu;
        const wchar_t* chosen;  // nullptr: closed with Escape
        bool backShown, backInTray;  // whether the keyboard goes back, with the palette shown and in the tray
    } presses[] = {
        {"Enter", {NIN_KEYSELECT, NIN_KEYSELECT}, L"PopTray", nullptr, true, true},
        {"Enter again", {NIN_KEYSELECT, NIN_KEYSELECT}, L"PopTray", nullptr, true, true},
        {"the menu key", {WM_CONTEXTMENU}, L"Pop", nullptr, true, true},
        {"Space", {NIN_KEYSELECT}, L"PopTray", nullptr, true, true},
        {"Enter, choosing Wink", {NIN_KEYSELECT, NIN_KEYSELECT}, L"PopTray", L"Wink", false, true},
        {"Shift+F10, choosing the version information, its box closed", {WM_CONTEXTMENU}, L"Pop",
         L"バージョン情報(&A)...", false, true},
        {"the menu key, choosing the usage help", {WM_CONTEXTMENU}, L"Pop", L"使い方(&U)", false, false},
        {"Enter after the commands", {NIN_KEYSELECT, NIN_KEYSELECT}, L"PopTray", nullptr, true, true},
    };
    for (bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "the palette minimised into the tray" : "the palette shown");
        if (minimised) Minimise();
        for (const Press& press : presses) {
            SCOPED_TRACE(press.key);
            openedMenus_.clear();
            menuPositions_.clear();
            ForgetFocusCalls();
            SetClipboardTextDirectly("before");
            if (press.chosen) menuChoices_.push_back(press.chosen);
            std::vector<Sent> sent;
            for (UINT event : press.sent) sent.push_back({event, icon});
            ShellSends(sent);
            EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{press.menu});
            const POINT expected = press.sent[0] == NIN_KEYSELECT ? icon : Pointer();
            for (const POINT& at : menuPositions_) {
                EXPECT_EQ(at.x, expected.x);
                EXPECT_EQ(at.y, expected.y);
            }
            EXPECT_EQ(Form().Visible(), !minimised) << "a hidden palette stays hidden";
            const bool back = minimised ? press.backInTray : press.backShown;
            EXPECT_EQ(Calls(NIM_SETFOCUS), back ? 1 : 0)
                << "the keyboard goes back to the notification area when no window takes it, and only then";
            if (minimised && back)
                EXPECT_NE(GetForegroundWindow(), Form().Handle()) << "the hidden palette was left with the keyboard";
            if (!minimised && !back) EXPECT_EQ(GetActiveWindow(), Form().Handle()) << "the palette lost the keyboard";
            for (const ShellCall& call : calls_) {
                if (call.message != NIM_SETFOCUS) continue;
                EXPECT_EQ(call.data.hWnd, Added().hWnd);
                EXPECT_EQ(call.data.uID, Added().uID);
            }
            if (press.chosen && std::wstring(press.chosen) == L"Wink") {
                EXPECT_EQ(ClipboardText(), ";-) ");
            }
        }
        EXPECT_EQ(boxes_.size(), minimised ? 2u : 1u) << "the version information was shown";
        EXPECT_EQ(helpRequests_.size(), minimised ? 2u : 1u) << "the usage help was opened";
    }
}

// On Windows 10 the usage help is a page that the browser shows: the keyboard is the browser's then, and it stays
// there. Without the page, the error box that says so has closed by the time the command returns, and with the
// palette in the tray the keyboard goes back to the notification area.
TEST_F(TrayTest, UsageHelpFromTheKeyboardLeavesTheKeyboardWithTheBrowserAndGivesItBackAfterItsErrorBox) {
    windows_ = {10, 0};
    CreateForm();
    ShowForm();
    BoxesStayOpen();
    Minimise();
    for (bool pageThere : {true, false}) {
        SCOPED_TRACE(pageThere ? "the help page in the browser" : "no help page: the error box");
        const std::wstring page = PathBesideProgram(L"Grinlet.html");
        if (pageThere) SaveFileBytes(page, "<!DOCTYPE html>");
        ForgetFocusCalls();
        boxes_.clear();
        shellRequests_.clear();
        menuChoices_.push_back(L"使い方(&U)");
        ShellSends({{WM_CONTEXTMENU, {37, 11}}});
        DeleteFileW(page.c_str());
        EXPECT_EQ(shellRequests_.size(), pageThere ? 1u : 0u);
        EXPECT_EQ(boxes_.size(), pageThere ? 0u : 1u);
        EXPECT_EQ(Calls(NIM_SETFOCUS), pageThere ? 0 : 1) << "the keyboard was taken from the browser, or not given back";
    }
}

// While a menu opened from the keyboard is open, the foreground window is the palette's (hidden or not), so that the
// menu closes when the user clicks elsewhere; the focus goes back only after the menu has closed.
TEST_F(TrayTest, KeyboardMenuIsOpenedForTheForegroundPaletteAndTheFocusGoesBackOnlyAfterIt) {
    CreateForm();
    ShowForm();
    Minimise();
    std::vector<HWND> foregroundWhileOpen;
    int focusGivenWhileOpen = -1;
    const auto track = TPopupMenu::TrackFunction;
    TPopupMenu::TrackFunction = [&](HMENU menu, const TMenuPlace& place, HWND owner) {
        foregroundWhileOpen.push_back(GetForegroundWindow());
        focusGivenWhileOpen = Calls(NIM_SETFOCUS);
        return track(menu, place, owner);
    };
    ShellSends({{WM_CONTEXTMENU, {37, 11}}});
    EXPECT_EQ(foregroundWhileOpen, std::vector<HWND>{Form().Handle()});
    EXPECT_EQ(focusGivenWhileOpen, 0);
    EXPECT_EQ(Calls(NIM_SETFOCUS), 1);
}

// Where the shell takes the keyboard back, as Windows' does, it is left to the shell; where it answers no, as Wine's
// does, the notification area's window is given the keyboard.
TEST_F(TrayTest, KeyboardGoesToTheNotificationAreaThroughTheShellOrElseToItsWindow) {
    CreateForm();
    ShowForm();
    Minimise();
    const HWND notificationArea = FindWindowW(L"Shell_TrayWnd", nullptr);
    ASSERT_NE(notificationArea, nullptr);
    for (bool takes : {true, false}) {
        SCOPED_TRACE(takes ? "the shell takes the keyboard" : "the shell answers no");
        shellTakesFocus_ = takes;
        ForgetFocusCalls();
        ShellSends({{NIN_KEYSELECT, {37, 11}}, {NIN_KEYSELECT, {37, 11}}});
        EXPECT_EQ(Calls(NIM_SETFOCUS), 1);
        EXPECT_EQ(GetForegroundWindow() == notificationArea, !takes);
    }
}

// The WM_CONTEXTMENU that follows a right release is that click's; one that comes later is a key's, also when the
// click's own never came.
TEST_F(TrayTest, MenuKeyAfterARightClickOpensTheMainMenuAgain) {
    CreateForm();
    ShowForm();
    ASSERT_TRUE(ShellTookNewerVersion());
    struct Case {
        const char* what;
        std::vector<Sent> click;
    } cases[] = {
        {"the click's own WM_CONTEXTMENU came",
         {{WM_RBUTTONDOWN, Pointer()}, {WM_RBUTTONUP, Pointer()}, {WM_CONTEXTMENU, Pointer()}}},
        {"the click's own never came", {{WM_RBUTTONDOWN, Pointer()}, {WM_RBUTTONUP, Pointer()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool pressOpensMenu : {true, false}) {
            SCOPED_TRACE(pressOpensMenu ? "the press opened the menu" : "the release opened the menu");
            Form().TrayIcon->OnMouseDown = [this, pressOpensMenu](TObject* s, TMouseButton b, TShiftState h, int x,
                                                                  int y) {
                if (pressOpensMenu) Form().TrayIconMouseDown(s, b, h, x, y);
            };
            openedMenus_.clear();
            ForgetFocusCalls();
            ShellSends(c.click);
            EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"Pop"});
            EXPECT_EQ(Calls(NIM_SETFOCUS), 0);
            ShellSends({{WM_CONTEXTMENU, {37, 11}, TTrayInput::kClickFollowUpTime + 200}});
            EXPECT_EQ(OpenedMenuNames(), (std::vector<std::wstring>{L"Pop", L"Pop"}));
            EXPECT_EQ(Calls(NIM_SETFOCUS), 1);
        }
    }
}

}  // namespace
