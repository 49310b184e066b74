// The icon and the mouse: the tray emoticon menu and what it copies, which press opens which menu, double clicks on
// the icon with its menu open, the icon while the version box chosen in its menu is open, minimising to the tray and
// back, a minimised start, an error leaving the handler.
#include "TrayFixture.h"

#include "Catalogue.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

std::wstring Wide(std::string_view text) { return std::wstring(text.begin(), text.end()); }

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

TEST_F(TrayTest, TrayMenuHoldsTitleAndSeparatorThenTheEmoticonsWithTheirPictures) {
    CreateForm();
    ShowForm();
    // The pictures are drawn by the menu's owner while the menu is open; see what it draws.
    const uint32_t magenta = 0xFF00FF;
    std::vector<std::vector<uint32_t>> drawn;
    std::vector<SIZE> sizes;
    const auto record = TPopupMenu::TrackFunction;
    TPopupMenu::TrackFunction = [&](HMENU menu, const TMenuPlace& place, HWND owner) {
        for (const MenuLine& line : ReadMenu(menu)) {
            if (line.bitmap != HBMMENU_CALLBACK) continue;
            SIZE size{};
            drawn.push_back(OwnerDrawnPicture(owner, line.id, magenta, size));
            sizes.push_back(size);
        }
        return record(menu, place, owner);
    };
    Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(openedMenus_.size(), 1u);
    const std::vector<MenuLine>& lines = openedMenus_[0];
    ASSERT_EQ(lines.size(), catalogue::Count + 2);
    EXPECT_EQ(lines[0].text, L"Grinlet");
    EXPECT_TRUE(lines[0].grayed);
    EXPECT_EQ(lines[0].bitmap, nullptr);
    EXPECT_TRUE(lines[1].separator);
    EXPECT_TRUE(lines[1].grayed);
    ASSERT_EQ(drawn.size(), catalogue::Count) << "every emoticon line, and only those, has a picture";
    for (int i = 0; i < static_cast<int>(catalogue::Count); ++i) {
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
    for (int i = 0; i < static_cast<int>(catalogue::Count); ++i) {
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

// With the newer callback version the shell follows each release with NIN_SELECT or WM_CONTEXTMENU; a shell without
// it sends the mouse messages alone. A click never gives the focus to the notification area: the pointer is there.
TEST_F(TrayTest, EachClickOpensItsMenuOnce) {
    for (bool olderShell : {false, true}) {
        SCOPED_TRACE(olderShell ? "a shell without the newer version" : "the newer version");
        refuseVersion_ = olderShell;
        Restart(SW_SHOWNORMAL);
        ShowForm();
        ASSERT_EQ(ShellTookNewerVersion(), !olderShell);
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
        // A shell that tells the icon's place: a click opens at the pointer all the same.
        iconRect_ = RECT{600, 740, 624, 764};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.click);
            for (bool atOnce : {false, true}) {
                SCOPED_TRACE(atOnce ? "sent at once: the release arrives while the press's menu is open"
                                    : "each after the one before was handled");
                if (atOnce && c.messages.size() > 2) continue;  // two clicks at once make a double click
                openedMenus_.clear();
                menuKeptClear_.clear();
                menuPositions_.clear();
                if (atOnce) {
                    MouseAtOnce({c.messages[0], c.messages.back()});
                } else {
                    for (UINT message : c.messages) Mouse(message);
                }
                EXPECT_EQ(OpenedMenuNames(), c.menus);
                for (const auto& keptClear : menuKeptClear_) EXPECT_FALSE(keptClear.has_value());
                for (const POINT& at : menuPositions_) {
                    EXPECT_EQ(at.x, Pointer().x);
                    EXPECT_EQ(at.y, Pointer().y);
                }
                EXPECT_EQ(GetForegroundWindow(), Form().Handle());
                EXPECT_EQ(Calls(NIM_SETFOCUS), 0);
            }
        }
    }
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

// A menu opened for a window made the foreground window just for it needs a message posted to that window once it has
// closed, or on Windows it may not close at the next click elsewhere: WM_NULL, after every menu from the icon, a
// command chosen in it or not.
TEST_F(TrayTest, EveryMenuFromTheIconIsFollowedByOneWmNullPostedToItsOwner) {
    CreateForm();
    ShowForm();
    struct Case {
        const char* what;
        std::vector<UINT> messages;
        std::wstring menu;
        std::wstring choice;  // none: closed with nothing chosen
    } cases[] = {
        {"the emoticon menu, closed", {WM_LBUTTONDOWN, WM_LBUTTONUP}, L"PopTray", L""},
        {"the emoticon menu, an emoticon chosen", {WM_LBUTTONDOWN, WM_LBUTTONUP}, L"PopTray", L"Wink"},
        {"the main menu, closed", {WM_RBUTTONDOWN, WM_RBUTTONUP}, L"Pop", L""},
        {"the main menu, the version box chosen", {WM_RBUTTONDOWN, WM_RBUTTONUP}, L"Pop", L"バージョン情報(&A)..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openedMenus_.clear();
        postedToOwnerAfterMenus_.clear();
        if (!c.choice.empty()) menuChoices_.push_back(c.choice);
        for (UINT message : c.messages) Mouse(message);
        Pump();
        ASSERT_EQ(OpenedMenuNames(), std::vector<std::wstring>{c.menu});
        ASSERT_EQ(postedToOwnerAfterMenus_.size(), 1u);
        const std::vector<UINT>& posted = postedToOwnerAfterMenus_.front();
        EXPECT_EQ(std::count(posted.begin(), posted.end(), static_cast<UINT>(WM_NULL)), 1)
            << "WM_NULL posted to the menu's owner after it closed";
    }
    EXPECT_EQ(boxes_.size(), 1u) << "the version box";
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

// The shell sends the second press, and its release, while the menu opened by the first press is open: as a double
// click when it is one, as a plain press when it is not (a second click later, or one that the shell told apart from
// the first). Only the shell's double click restores; any press closes the menu before the person has chosen.
TEST_F(TrayTest, PressWhileTheTrayMenuIsOpenRestoresOnlyWhenTheShellReportsADoubleClick) {
    CreateForm();
    ShowForm();
    struct Case {
        const char* what;
        UINT second;
        DWORD after;
        bool restores;
    } cases[] = {
        {"the shell's double click", WM_LBUTTONDBLCLK, 0, true},
        {"a plain press at once", WM_LBUTTONDOWN, 0, false},
        {"a plain press 967 ms later", WM_LBUTTONDOWN, 967, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Minimise();
        openedMenus_.clear();
        SetClipboardTextDirectly("before");
        menuChoices_.push_back(L"Wink");
        menuOpenTime_ = c.after + 3000;  // the person would choose long after the second press
        std::vector<Sent> sent;
        for (UINT event : ShellEvents(WM_LBUTTONUP)) sent.push_back({event, Pointer()});
        sent.insert(sent.begin(), {WM_LBUTTONDOWN, Pointer()});
        sent.push_back({c.second, Pointer(), c.after});
        for (UINT event : ShellEvents(WM_LBUTTONUP)) sent.push_back({event, Pointer()});
        ShellSends(sent);
        EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"PopTray"}) << "the last release opened a menu";
        EXPECT_EQ(ClipboardText(), "before") << "the second press did not close the menu";
        EXPECT_EQ(Form().Visible(), c.restores);
        EXPECT_EQ(IsIconic(Form().Handle()) != FALSE, !c.restores);
        EXPECT_EQ(showCount_, 1);
    }
}

// A command chosen in the icon's menu runs once the menu has closed, and the icon answers while it runs. With the
// palette in the tray the version box has no taskbar button, and behind other windows the icon is the way back to it:
// a click or a key on the icon brings it to the front and opens nothing over it; a double click shows the palette at
// once, behind the box.
TEST_F(TrayTest, WhileTheVersionBoxFromTheTrayIsOpenTheIconBringsItForwardAndADoubleClickRestoresBehindIt) {
    CreateForm();
    ShowForm();
    Minimise();
    const HWND palette = Form().Handle();
    bool boxSeen = false;
    BoxesStayOpen([&](HWND box) {
        boxSeen = true;
        const HWND other = OpenOtherWindow();
        const POINT at = Pointer();
        struct Step {
            const char* what;
            std::vector<Sent> sent;
        } steps[] = {
            {"a click", {{WM_LBUTTONDOWN, at}, {WM_LBUTTONUP, at}, {NIN_SELECT, at}}},
            {"Enter", {{NIN_KEYSELECT, {37, 11}}, {NIN_KEYSELECT, {37, 11}}}},
            {"the menu key", {{WM_CONTEXTMENU, {37, 11}}}},
            {"a right click", {{WM_RBUTTONDOWN, at}, {WM_RBUTTONUP, at}, {WM_CONTEXTMENU, at}}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            PutInFront(other);
            ShellSends(step.sent);
            EXPECT_EQ(GetForegroundWindow(), box);
            EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"Pop"}) << "a menu opened over the box";
            EXPECT_FALSE(IsWindowVisible(palette));
        }
        PutInFront(other);
        ShellSendsDoubleClick(at);
        EXPECT_TRUE(IsWindowVisible(palette)) << "the double click did not show the palette while the box was open";
        EXPECT_FALSE(IsIconic(palette));
        EXPECT_EQ(GetForegroundWindow(), box) << "the palette shows behind the box";
        EXPECT_FALSE(IsWindowEnabled(palette)) << "the box holds the program until it is closed";
        EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"Pop"});
        EXPECT_EQ(boxes_.size(), 1u) << "a second box";
        DestroyWindow(other);
    });
    ASSERT_TRUE(ShellTookNewerVersion());
    menuChoices_.push_back(L"バージョン情報(&A)...");
    MouseAtOnce({WM_RBUTTONDOWN, WM_RBUTTONUP});
    EXPECT_TRUE(boxSeen);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, L"Grinlet");
    EXPECT_TRUE(IsWindowEnabled(palette));
    EXPECT_EQ(showCount_, 1);
    openedMenus_.clear();
    Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
    EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"PopTray"}) << "the icon opens its menus again";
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
// menu's corner, not on the icon. A press far away only closes the menu. The first press is where the shell's
// notification says, also when the pointer has moved on by the time it arrives.
TEST_F(TrayTest, SecondPressOfADoubleClickLandingOnTheRealTrayMenuRestores) {
    CreateForm();
    ShowForm();
    POINT start{};
    GetCursorPos(&start);
    TPopupMenu::TrackFunction = [&](HMENU menu, const TMenuPlace& place, HWND owner) -> UINT {
        openedMenus_.push_back(ReadMenu(menu));
        SetTimer(nullptr, 0, 100, PressTheMouse);  // once the menu is open, well within the double-click time
        // Should the press not close it, the menu is closed after a while, so the test fails instead of hanging.
        const UINT_PTR timer = SetTimer(nullptr, 0, 5000, CloseTheMenu);
        const UINT chosen = TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                             place.at.x, place.at.y, owner, nullptr);
        KillTimer(nullptr, timer);
        return chosen;
    };
    struct Case {
        const char* where;
        POINT offset;
        bool restores;
        POINT movedOn = {0, 0};  // where the pointer is, from the first press, when the shell's press arrives
    } cases[] = {{"on the icon again", {0, 0}, true},
                 {"far away", {300, 200}, false},
                 {"on the icon again, the pointer moved on when the shell's press arrived", {0, 0}, true, {300, 200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Minimise();
        openedMenus_.clear();
        ASSERT_TRUE(ShellTookNewerVersion());
        SetCursorPos(start.x + c.movedOn.x, start.y + c.movedOn.y);
        secondPress = {start.x + c.offset.x, start.y + c.offset.y};
        menuClosedByTimer = false;
        ShellSends({{WM_LBUTTONDOWN, start}});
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
    struct Case {
        const char* what;
        UINT press;
        DWORD after;
    } cases[] = {
        {"right press", WM_RBUTTONDOWN, 0},
        {"left press after the double-click time", WM_LBUTTONDOWN, GetDoubleClickTime() + 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openedMenus_.clear();
        menuOpenTime_ = c.after + 2000;  // the press closes it
        ShellSends({{WM_LBUTTONDOWN, Pointer()}, {c.press, Pointer(), c.after}});
        EXPECT_EQ(OpenedMenuNames(), std::vector<std::wstring>{L"PopTray"});
        EXPECT_FALSE(Form().Visible());
    }
}

TEST_F(TrayTest, StartedMinimisedSitsInTheTrayWithEveryEmoticonAndShowsAtTheFirstRestore) {
    for (int showCommand : {SW_SHOWMINNOACTIVE, SW_SHOWMINIMIZED, SW_MINIMIZE}) {
        SCOPED_TRACE(showCommand);
        Restart(showCommand);
        ShowForm();
        const HWND window = Form().Handle();
        EXPECT_FALSE(IsWindowVisible(window)) << "neither window nor taskbar button";
        EXPECT_TRUE(IconInTray());
        EXPECT_EQ(showCount_, 0);

        SetClipboardTextDirectly("before");
        menuChoices_.push_back(L"Vampire");  // the last emoticon
        Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
        ASSERT_EQ(openedMenus_.size(), 1u);
        EXPECT_EQ(openedMenus_[0].size(), catalogue::Count + 2);
        EXPECT_EQ(ClipboardText(), ":-[ ");
        EXPECT_FALSE(IsWindowVisible(window));

        Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP});
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_FALSE(IsIconic(window));
        EXPECT_EQ(GetForegroundWindow(), window);
        EXPECT_EQ(showCount_, 1);
        EXPECT_TRUE(Form().LView->ReadOnly());
        openedMenus_.clear();
        Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
        ASSERT_EQ(openedMenus_.size(), 1u);
        EXPECT_EQ(openedMenus_[0].size(), catalogue::Count + 2) << "the first show added the emoticons again";

        Minimise();
        EXPECT_FALSE(IsWindowVisible(window));
    }
}

TEST_F(TrayTest, ErrorEscapingTheMouseHandlerEndsTheProgramAndReachesTheEntryPoint) {
    CreateForm();
    ShowForm();
    TPopupMenu::TrackFunction = [](HMENU, const TMenuPlace&, HWND) -> UINT { throw EOutOfResources(L"Menu broke"); };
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

}  // namespace
