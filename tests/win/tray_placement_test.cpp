// Where a menu opened from the icon by the keyboard shows: beside the icon, on its side away from the screen's edge.
#include "TrayFixture.h"

#include <tuple>

namespace {

RECT shownMenuRect{};
VOID CALLBACK ReadTheOpenMenusPlace(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (const HWND open = FindWindowW(L"#32768", nullptr)) GetWindowRect(open, &shownMenuRect);
}

// A menu opened from the keyboard keeps the icon's place clear where the shell tells it, on a taskbar at any edge of
// the screen: the real menu, as the system places it, opens on the icon's side away from that edge. Where the shell
// tells no place, Enter's menu opens at the icon's anchor, and the menu key's at the pointer: a WM_CONTEXTMENU comes
// with no point (its wParam may hold anything).
TEST_F(TrayTest, KeyboardMenuOpensBesideTheIconWhereTheShellTellsItsPlace) {
    CreateForm();
    ShowForm();
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    RECT menuShown{};
    const auto track = TPopupMenu::TrackFunction;
    TPopupMenu::TrackFunction = [&](HMENU menu, const TMenuPlace& place, HWND owner) {
        menuShown = {};
        SetTimer(nullptr, 0, 30, ReadTheOpenMenusPlace);
        const UINT chosen = track(menu, place, owner);
        menuShown = shownMenuRect;
        return chosen;
    };
    // Whether the menu lies wholly on the icon's side away from the taskbar's edge.
    using Side = bool (*)(const RECT& menu, const RECT& icon);
    struct Case {
        const char* taskbar;
        RECT icon;
        Side side;
    } cases[] = {
        {"at the bottom", {width - 200, height - 32, width - 168, height},
         [](const RECT& menu, const RECT& icon) { return menu.bottom <= icon.top; }},
        {"at the top", {width - 200, 0, width - 168, 32},
         [](const RECT& menu, const RECT& icon) { return menu.top >= icon.bottom; }},
        {"at the left", {0, height - 200, 32, height - 168},
         [](const RECT& menu, const RECT& icon) { return menu.left >= icon.right; }},
        {"at the right", {width - 32, height - 200, width, height - 168},
         [](const RECT& menu, const RECT& icon) { return menu.right <= icon.left; }},
    };
    const POINT elsewhere{0x7F00, 0x7F00};
    // Where the icon tells its handler the menu key's menu belongs.
    POINT told{};
    Form().TrayIcon->OnContextMenu = [&](TObject* sender, int x, int y) {
        told = {x, y};
        Form().TrayIconContextMenu(sender, x, y);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taskbar);
        iconRect_ = c.icon;
        const POINT anchor{(c.icon.left + c.icon.right) / 2, (c.icon.top + c.icon.bottom) / 2};
        for (UINT key : {static_cast<UINT>(NIN_KEYSELECT), static_cast<UINT>(WM_CONTEXTMENU)}) {
            SCOPED_TRACE(key == NIN_KEYSELECT ? "Enter" : "the menu key");
            menuKeptClear_.clear();
            shownMenuRect = {};
            ShellSends({{key, key == NIN_KEYSELECT ? anchor : elsewhere}});
            ASSERT_EQ(menuKeptClear_.size(), 1u);
            ASSERT_TRUE(menuKeptClear_[0].has_value());
            EXPECT_TRUE(EqualRect(&*menuKeptClear_[0], &c.icon));
            if (key == WM_CONTEXTMENU) {
                EXPECT_EQ(told.x, anchor.x) << "the menu key's menu belongs at the icon";
                EXPECT_EQ(told.y, anchor.y);
            }
            ASSERT_FALSE(IsRectEmpty(&menuShown)) << "the open menu was not found";
            EXPECT_TRUE(c.side(menuShown, c.icon))
                << "the menu is not on the icon's side away from the edge: " << menuShown.left << "," << menuShown.top
                << " " << menuShown.right << "," << menuShown.bottom;
        }
    }
    iconRect_.reset();
    for (const auto& [key, at, opensAt] : {std::tuple{static_cast<UINT>(NIN_KEYSELECT), POINT{37, 11}, POINT{37, 11}},
                                           std::tuple{static_cast<UINT>(WM_CONTEXTMENU), elsewhere, Pointer()}}) {
        SCOPED_TRACE(key == NIN_KEYSELECT ? "Enter, no icon's place told" : "the menu key, no icon's place told");
        menuKeptClear_.clear();
        menuPositions_.clear();
        ShellSends({{key, at}});
        ASSERT_EQ(menuKeptClear_.size(), 1u);
        EXPECT_FALSE(menuKeptClear_[0].has_value());
        EXPECT_EQ(menuPositions_[0].x, opensAt.x);
        EXPECT_EQ(menuPositions_[0].y, opensAt.y);
    }
}

}  // namespace
