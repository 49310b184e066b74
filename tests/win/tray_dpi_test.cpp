// The tray menu's pictures at the DPI its text is drawn at: the monitor's where the menu opens, where the system draws
// menus per monitor.
#include "TrayFixture.h"

#include <cstdio>

namespace {

// The system draws a menu's text at the DPI of the monitor it opens on only for a thread aware of each monitor's DPI
// in the second way (Windows 10 1703 and later); otherwise at the system's. The pictures go with the text: the DPI
// of the monitor where the menu opens (the pointer for a click, the icon's anchor for a key) where the system tells
// one, else the system's. Under Wine every monitor has the prefix's DPI, and a window's messages never run in that
// way: the lookup here plays a desk whose monitor there has another scaling, for a thread of either kind.
TEST_F(TrayTest, TrayMenuPicturesFollowTheMonitorOnlyWhereTheSystemDrawsTheMenuThere) {
    CreateForm();
    ShowForm();
    const TDpi system = ScreenDpi(), monitor(system.Value() * 2);
    bool perMonitor = false;
    std::vector<POINT> asked;
    const auto savedMonitorDpi = TPopupMenu::MonitorDpiFunction;
    TPopupMenu::MonitorDpiFunction = [&](POINT at) -> std::optional<TDpi> {
        asked.push_back(at);
        if (!perMonitor) return std::nullopt;
        return monitor;
    };
    std::vector<UINT> measured;  // the width of the last emoticon's picture, as the open menu's owner tells it
    const auto track = TPopupMenu::TrackFunction;
    TPopupMenu::TrackFunction = [&](HMENU menu, const TMenuPlace& place, HWND owner) {
        MEASUREITEMSTRUCT item{};
        item.CtlType = ODT_MENU;
        item.itemID = ReadMenu(menu).back().id;  // "Vampire"
        SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
        measured.push_back(item.itemWidth);
        return track(menu, place, owner);
    };
    for (bool thread : {false, true}) {
        SCOPED_TRACE(thread ? "the system draws menus per monitor" : "the system draws menus at its DPI");
        perMonitor = thread;
        const auto picture = static_cast<UINT>(Form().ImgList->AtDpi(perMonitor ? monitor : system).Width());
        asked.clear();
        measured.clear();
        const POINT pointer = Pointer(), icon{37, 11};
        Mouse({WM_LBUTTONDOWN, WM_LBUTTONUP});
        ShellSends({{NIN_KEYSELECT, icon}});
        EXPECT_EQ(measured, (std::vector<UINT>{picture, picture}));
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].x, pointer.x) << "a click's menu opens at the pointer";
        EXPECT_EQ(asked[0].y, pointer.y);
        EXPECT_EQ(asked[1].x, icon.x) << "a key's menu opens at the icon";
        EXPECT_EQ(asked[1].y, icon.y);
    }
    TPopupMenu::MonitorDpiFunction = savedMonitorDpi;
}

// Which threads the system draws menus per monitor for, as the thread's way of DPI awareness is set.
TEST(DpiAwarenessTest, OnlyAThreadAwareOfEachMonitorInTheSecondWayHasItsMenusDrawnPerMonitor) {
    using SetContext = HANDLE(WINAPI*)(HANDLE);
    const auto setContext = reinterpret_cast<SetContext>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
    struct Case {
        const char* thread;
        INT_PTR context;  // DPI_AWARENESS_CONTEXT_...
        bool perMonitor;
    } cases[] = {{"unaware", -1, false}, {"system aware", -2, false}, {"per-monitor aware", -3, false},
                 {"per-monitor aware v2", -4, true}};
    int set = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thread);
        const HANDLE before = setContext ? setContext(reinterpret_cast<HANDLE>(c.context)) : nullptr;
        if (!before) {
            // Windows before 10 1607, and Wine 8 for the second way (Wine 10 knows it).
            std::printf("note: this Windows cannot make a thread %s\n", c.thread);
            EXPECT_FALSE(ThreadScalesMenusPerMonitor());
            continue;
        }
        ++set;
        const bool scales = ThreadScalesMenusPerMonitor();
        setContext(before);
        EXPECT_EQ(scales, c.perMonitor);
        const std::optional<TDpi> dpi = TPopupMenu::MonitorDpiFunction(POINT{10, 10});
        EXPECT_EQ(dpi.has_value(), ThreadScalesMenusPerMonitor());
    }
    EXPECT_GE(set, 1);
}

}  // namespace
