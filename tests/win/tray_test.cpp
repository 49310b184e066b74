// The notification-area icon as a user meets it: the icon and its tooltip, the tray emoticon menu,
// which press opens which menu, minimising to the tray and back, a refused icon, a restarted shell.
#include "GrinletFixture.h"

#include "Catalogue.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <functional>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int);  // the program's entry point, linked in

namespace {

std::wstring Wide(std::string_view text) { return std::wstring(text.begin(), text.end()); }

struct ShellCall {
    DWORD message;
    NOTIFYICONDATAW data;
};

// Every call the tray icon makes to the shell, seen on its way to the real one.
class TrayTest : public GrinletFixture {
protected:
    void SetUp() override {
        GrinletFixture::SetUp();
        SetCursorPos(700, 500);  // off the palette, whose hot tracking selects what lies under the pointer
        savedNotify_ = TTrayIcon::NotifyFunction;
        TTrayIcon::NotifyFunction = [this](DWORD message, NOTIFYICONDATAW* data) {
            calls_.push_back({message, *data});
            log_.push_back(message == NIM_DELETE ? L"icon removed" : L"");
            return refuseAdd_ && message == NIM_ADD ? FALSE : Shell_NotifyIconW(message, data);
        };
    }
    void TearDown() override {
        GrinletFixture::TearDown();
        TTrayIcon::NotifyFunction = savedNotify_;
    }

    const NOTIFYICONDATAW& Added() {
        for (const ShellCall& call : calls_)
            if (call.message == NIM_ADD) return call.data;
        ADD_FAILURE() << "the icon was never added";
        static NOTIFYICONDATAW none{};
        return none;
    }

    int AddCount() const {
        int count = 0;
        for (const ShellCall& call : calls_) count += call.message == NIM_ADD;
        return count;
    }

    // Asks the real notification area whether it holds the icon: changing a missing icon fails.
    bool IconInTray() {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof(data);
        data.hWnd = Added().hWnd;
        data.uID = Added().uID;
        return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
    }

    // A mouse action on the icon, delivered to the icon's window as the shell delivers it.
    void Mouse(UINT mouseMessage) {
        PostMessageW(Added().hWnd, Added().uCallbackMessage, Added().uID, mouseMessage);
        Pump();
    }
    void Mouse(std::initializer_list<UINT> mouseMessages) {
        for (UINT message : mouseMessages) Mouse(message);
    }

    // The same while a menu is open: the menu's own message loop hands it on at once.
    void MouseWhileMenuOpen(UINT mouseMessage) {
        SendMessageW(Added().hWnd, Added().uCallbackMessage, Added().uID, mouseMessage);
    }

    void Minimise() {
        SendMessageW(Form().Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        Pump();
    }

    // "PopTray" or "Pop", told apart by their lines.
    static std::wstring MenuName(const std::vector<MenuLine>& lines) {
        if (lines.size() == 6 && lines[2].text == L"バージョン情報(&A)...") return L"Pop";
        if (!lines.empty() && lines[0].text == L"Grinlet" && (lines.size() == 2 || lines.size() == 25)) return L"PopTray";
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

private:
    decltype(TTrayIcon::NotifyFunction) savedNotify_;
};

// A 16 x 16 canvas of one colour, to draw a picture on and read back.
class Canvas {
public:
    explicit Canvas(uint32_t background) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 16;
        info.bmiHeader.biHeight = -16;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<uint32_t*>(bits);
        std::fill(pixels_, pixels_ + 256, background);
        dc_ = CreateCompatibleDC(nullptr);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    std::vector<uint32_t> Pixels() const {
        GdiFlush();
        std::vector<uint32_t> result(pixels_, pixels_ + 256);
        for (uint32_t& pixel : result) pixel &= 0x00FFFFFF;
        return result;
    }

private:
    HBITMAP bitmap_;
    uint32_t* pixels_;
    HDC dc_;
    HGDIOBJ previous_;
};

// Picture `index` of an image list drawn with its transparency onto a background colour.
std::vector<uint32_t> DrawnOnBackground(HIMAGELIST images, int index, uint32_t background) {
    const Canvas canvas(background);
    ImageList_Draw(images, index, canvas.Dc(), 0, 0, ILD_TRANSPARENT);
    return canvas.Pixels();
}

// How the open menu's owner draws the picture of a menu line onto a background colour.
std::vector<uint32_t> OwnerDrawnPicture(HWND owner, UINT id, uint32_t background, SIZE& measured) {
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = id;
    SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    measured = {static_cast<LONG>(measure.itemWidth), static_cast<LONG>(measure.itemHeight)};
    const Canvas canvas(background);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = id;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.hDC = canvas.Dc();
    draw.rcItem = {0, 0, 16, 16};
    SendMessageW(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    return canvas.Pixels();
}

TEST_F(TrayTest, IconIsAddedWithTheProgramsIconAndTooltipAndRemovedAfterFormDestroy) {
    CreateForm();
    ASSERT_EQ(AddCount(), 1);
    const NOTIFYICONDATAW& added = Added();
    EXPECT_EQ(added.hWnd, Form().TrayIcon->Handle());
    EXPECT_EQ(added.uFlags & (NIF_MESSAGE | NIF_ICON), static_cast<UINT>(NIF_MESSAGE | NIF_ICON));
    EXPECT_TRUE(IconInTray());

    // The tooltip the shell last heard of.
    std::wstring tip;
    for (const ShellCall& call : calls_)
        if (call.data.uFlags & NIF_TIP) tip = call.data.szTip;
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
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = kept.hWnd;
    data.uID = kept.uID;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data));
}

TEST_F(TrayTest, TrayMenuHoldsTitleAndSeparatorThenTheEmoticonsWithTheirPictures) {
    CreateForm();
    ShowForm();
    // The pictures are drawn by the menu's owner while the menu is open; see what it draws.
    const uint32_t magenta = 0xFF00FF;
    std::vector<std::vector<uint32_t>> drawn;
    std::vector<SIZE> sizes;
    const auto record = TPopupMenu::TrackFunction;
    TPopupMenu::TrackFunction = [&](HMENU menu, int x, int y, HWND owner) {
        for (const MenuLine& line : ReadMenu(menu)) {
            if (line.bitmap != HBMMENU_CALLBACK) continue;
            SIZE size{};
            drawn.push_back(OwnerDrawnPicture(owner, line.id, magenta, size));
            sizes.push_back(size);
        }
        return record(menu, x, y, owner);
    };
    Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(openedMenus_.size(), 1u);
    const std::vector<MenuLine>& lines = openedMenus_[0];
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0].text, L"Grinlet");
    EXPECT_TRUE(lines[0].grayed);
    EXPECT_EQ(lines[0].bitmap, nullptr);
    EXPECT_TRUE(lines[1].separator);
    EXPECT_TRUE(lines[1].grayed);
    ASSERT_EQ(drawn.size(), 23u) << "every emoticon line, and only those, has a picture";
    for (int i = 0; i < 23; ++i) {
        const MenuLine& line = lines[i + 2];
        SCOPED_TRACE(line.text);
        EXPECT_EQ(line.text, Wide(catalogue::Emoticons[i].caption));
        EXPECT_FALSE(line.grayed);
        EXPECT_FALSE(line.separator);
        EXPECT_EQ(sizes[i].cx, 16);
        EXPECT_EQ(sizes[i].cy, 16);
        EXPECT_EQ(drawn[i], DrawnOnBackground(Form().ImgList->Handle(), i, magenta));
        EXPECT_NE(std::count(drawn[i].begin(), drawn[i].end(), magenta), 0) << "drawn without transparency";
        EXPECT_NE(std::count(drawn[i].begin(), drawn[i].end(), magenta), 256) << "nothing drawn";
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(menuPositions_[0].x, cursor.x);
    EXPECT_EQ(menuPositions_[0].y, cursor.y);
}

TEST_F(TrayTest, ThumbUpFromTheTrayCopiesWhileTheWindowIsHidden) {
    CreateForm();
    ShowForm();
    SetClipboardTextDirectly("before");
    Minimise();
    ASSERT_FALSE(Form().Visible());
    menuChoices_.push_back(L"Thumb Up");
    Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
    EXPECT_EQ(ClipboardText(), "(Y) ");
    EXPECT_EQ(Form().StsBar->SimpleText(), L"(Y)  (y)");
    EXPECT_FALSE(Form().Visible());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(TrayTest, TrayAndPaletteCopiesOfEachEmoticonAgree) {
    CreateForm();
    ShowForm();
    for (int i = 0; i < 23; ++i) {
        const std::wstring caption = Wide(catalogue::Emoticons[i].caption);
        SCOPED_TRACE(caption);
        SetClipboardTextDirectly("before");
        menuChoices_.push_back(caption);
        Mouse(WM_LBUTTONDOWN);
        const std::string fromTray = ClipboardText();
        const std::wstring trayStatus = Form().StsBar->SimpleText();
        SetClipboardTextDirectly("before");
        CopyFromPalette(i);
        EXPECT_EQ(fromTray, ClipboardText());
        EXPECT_EQ(trayStatus, Form().StsBar->SimpleText());
        EXPECT_EQ(fromTray, std::string(catalogue::CopiedText(catalogue::Emoticons[i].codes)));
    }
}

TEST_F(TrayTest, EachClickOpensItsMenuOnce) {
    CreateForm();
    ShowForm();
    struct Case {
        const char* click;
        std::vector<UINT> messages;
        std::vector<std::wstring> menus;
    } cases[] = {
        {"left click", {WM_LBUTTONDOWN, WM_LBUTTONUP}, {L"PopTray"}},
        {"right click", {WM_RBUTTONDOWN, WM_RBUTTONUP}, {L"Pop"}},
        {"middle click", {WM_MBUTTONDOWN, WM_MBUTTONUP}, {}},
        {"pointer moved over the icon", {WM_MOUSEMOVE}, {}},
        {"two right clicks", {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP}, {L"Pop", L"Pop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        openedMenus_.clear();
        for (UINT message : c.messages) Mouse(message);
        EXPECT_EQ(OpenedMenuNames(), c.menus);
        EXPECT_EQ(GetForegroundWindow(), Form().Handle());
    }
}

TEST_F(TrayTest, RightReleaseArrivingWhileTheMainMenuIsOpenOpensNoSecondOne) {
    CreateForm();
    ShowForm();
    const auto record = TPopupMenu::TrackFunction;
    TPopupMenu::TrackFunction = [&](HMENU menu, int x, int y, HWND owner) {
        MouseWhileMenuOpen(WM_RBUTTONUP);
        return record(menu, x, y, owner);
    };
    Mouse({WM_RBUTTONDOWN, WM_RBUTTONUP});
    EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"Pop"});
}

TEST_F(TrayTest, RightReleaseOpensTheMainMenuWhenThePressOpenedNothing) {
    CreateForm();
    ShowForm();
    Form().TrayIcon->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) {};
    menuChoices_.push_back(L"終了(&X)");
    Mouse({WM_RBUTTONDOWN, WM_RBUTTONUP});
    EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"Pop"});
    EXPECT_TRUE(app_->Terminated());
}

TEST_F(TrayTest, MinimiseLeavesOnlyTheIconAndEachWayBackShowsTheWindowWithoutAnotherFormShow) {
    CreateForm();
    ShowForm();
    const HWND window = Form().Handle();
    const std::vector<std::pair<const char*, std::function<void()>>> waysBack = {
        {"left double click", [&] { Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}); }},
        {"right double click", [&] { Mouse({WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP}); }},
        {"middle double click", [&] { Mouse({WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, WM_MBUTTONUP}); }},
        {"restore command", [&] { SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0); }},
    };
    for (const auto& [way, restore] : waysBack) {
        SCOPED_TRACE(way);
        Minimise();
        EXPECT_FALSE(IsWindowVisible(window)) << "no window and no taskbar button while minimised";
        EXPECT_TRUE(IconInTray());
        restore();
        Pump();
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_FALSE(IsIconic(window));
        EXPECT_EQ(GetForegroundWindow(), window);
        EXPECT_EQ(showCount_, 1);
    }
}

TEST_F(TrayTest, SecondPressOfADoubleClickReportedByTheShellWhileTheTrayMenuIsOpenRestores) {
    CreateForm();
    ShowForm();
    Minimise();
    const auto record = TPopupMenu::TrackFunction;
    TPopupMenu::TrackFunction = [&](HMENU menu, int x, int y, HWND owner) {
        MouseWhileMenuOpen(WM_LBUTTONDOWN);
        return record(menu, x, y, owner);
    };
    Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONUP});
    EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"PopTray"});
    EXPECT_TRUE(Form().Visible());
    EXPECT_FALSE(IsIconic(Form().Handle()));
    EXPECT_EQ(showCount_, 1);
}

bool menuClosedByTimer = false;
VOID CALLBACK CloseTheMenu(HWND, UINT, UINT_PTR, DWORD) {
    menuClosedByTimer = true;
    EndMenu();
}

POINT secondPress{};
VOID CALLBACK PressTheMouse(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    SetCursorPos(secondPress.x, secondPress.y);
    INPUT click[2]{};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, click, sizeof(INPUT));
}

// The real menu, opened at the pointer: the second press of a double click on the icon lands on the
// menu's corner, not on the icon. A press far away only closes the menu.
TEST_F(TrayTest, SecondPressOfADoubleClickLandingOnTheRealTrayMenuRestores) {
    CreateForm();
    ShowForm();
    POINT start{};
    GetCursorPos(&start);
    TPopupMenu::TrackFunction = [&](HMENU menu, int x, int y, HWND owner) -> UINT {
        openedMenus_.push_back(ReadMenu(menu));
        SetTimer(nullptr, 0, 100, PressTheMouse);  // once the menu is open, well within the double-click time
        // Should the press not close it, the menu is closed after a while, so the test fails instead of hanging.
        const UINT_PTR timer = SetTimer(nullptr, 0, 5000, CloseTheMenu);
        const UINT chosen = TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                             x, y, owner, nullptr);
        KillTimer(nullptr, timer);
        return chosen;
    };
    struct Case {
        const char* where;
        POINT offset;
        bool restores;
    } cases[] = {{"on the icon again", {0, 0}, true}, {"far away", {300, 200}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Minimise();
        openedMenus_.clear();
        SetCursorPos(start.x, start.y);
        secondPress = {start.x + c.offset.x, start.y + c.offset.y};
        menuClosedByTimer = false;
        Mouse(WM_LBUTTONDOWN);
        Pump();
        EXPECT_FALSE(menuClosedByTimer) << "the press did not close the menu";
        EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"PopTray"});
        EXPECT_EQ(Form().Visible(), c.restores);
    }
    SetCursorPos(start.x, start.y);
    EXPECT_EQ(showCount_, 1);
}

TEST_F(TrayTest, OtherPressesOnTheOpenTrayMenuDoNotRestore) {
    CreateForm();
    ShowForm();
    Minimise();
    UINT secondPress = 0;
    DWORD wait = 0;
    const auto record = TPopupMenu::TrackFunction;
    TPopupMenu::TrackFunction = [&](HMENU menu, int x, int y, HWND owner) {
        Sleep(wait);
        MouseWhileMenuOpen(secondPress);
        return record(menu, x, y, owner);
    };
    struct Case {
        const char* what;
        UINT press;
        DWORD wait;
    } cases[] = {
        {"right press", WM_RBUTTONDOWN, 0},
        {"left press after the double-click time", WM_LBUTTONDOWN, GetDoubleClickTime() + 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        secondPress = c.press;
        wait = c.wait;
        openedMenus_.clear();
        Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
        EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"PopTray"});
        EXPECT_FALSE(Form().Visible());
    }
}

TEST_F(TrayTest, StartedMinimisedKeepsItsTaskbarButtonAndFillsTheTrayMenuAtTheFirstRestore) {
    CreateForm(SW_SHOWMINNOACTIVE);
    ShowForm();
    const HWND window = Form().Handle();
    EXPECT_TRUE(IsIconic(window));
    EXPECT_TRUE(IsWindowVisible(window)) << "an ordinary minimised taskbar button";
    Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(openedMenus_.size(), 1u);
    EXPECT_EQ(openedMenus_[0].size(), 2u);

    Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP});
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(showCount_, 1);
    openedMenus_.clear();
    Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(openedMenus_.size(), 1u);
    EXPECT_EQ(openedMenus_[0].size(), 25u);

    Minimise();
    EXPECT_FALSE(IsWindowVisible(window)) << "later minimises hide the button";
}

TEST_F(TrayTest, RestartedShellGetsTheIconAgain) {
    CreateForm();
    ShowForm();
    NOTIFYICONDATAW forgotten = Added();
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &forgotten));  // the shell went away and took the icon
    ASSERT_FALSE(IconInTray());
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    Pump();
    EXPECT_EQ(AddCount(), 2);
    EXPECT_TRUE(IconInTray());
    EXPECT_TRUE(boxes_.empty());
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

TEST_F(TrayTest, ErrorEscapingTheMouseHandlerEndsTheProgramAndReachesTheEntryPoint) {
    CreateForm();
    ShowForm();
    TPopupMenu::TrackFunction = [](HMENU, int, int, HWND) -> UINT { throw EOutOfResources(L"Menu broke"); };
    Mouse(WM_LBUTTONDOWN);
    EXPECT_TRUE(app_->Terminated());
    EXPECT_TRUE(boxes_.empty()) << "not shown and carried on, as a menu command's error is";
    try {
        app_->Run();
        ADD_FAILURE() << "the error did not reach the caller of the message loop";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message, L"Menu broke");
    }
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
