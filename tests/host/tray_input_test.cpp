// The tray icon's input, tried on the sequences of notifications that the shells send for each thing a person does
// on the icon: with the program's settings (a double click restores, a right release opens the main menu) and its
// handlers (a left press opens the emoticon menu, a right press the main menu, Enter or Space the emoticon menu, the
// menu key or Shift+F10 the main menu). A menu opened by a handler stays open, and what the shell sends meanwhile
// arrives while it is open, until the person closes it (Escape) or chooses a command, or the icon closes it.
//
// The sequences come from Windows' description of the callback message (the oldest version sends the mouse messages
// alone; version 4 follows a left release with NIN_SELECT and a right release with WM_CONTEXTMENU, reports Enter and
// Space as NIN_KEYSELECT, and the menu key and Shift+F10 as WM_CONTEXTMENU), and from what Wine's notification area
// and icewm's panel were seen to send (tools/traytrace/trace.sh): each sends every notification, and for a double
// click "L down", "L up" ("select"), "L double", "L up" ("select"), the second pair about 120 ms after the first.
#include "TrayInput.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr bool kNoBox = false;  // no box of the program's is open

// The icon as the program sets it up, played through a sequence of steps: the shell's notifications ("L down",
// "R up", "select", "key", "context" ...), a press landing on the open menu ("L down on menu"), the person closing the
// menu ("Escape") or choosing in it, and time passing ("wait 2000"); each step comes 20 ms after the one before, waits
// included. A choice is a command that leaves a window of the program's to take the keyboard ("choose": the help
// viewer, say), one that leaves none ("choose, nothing shown": a copy with the palette in the tray), or one that shows
// a box and waits until the person closes it ("choose box", then "OK"). A box also opens outside the icon's menus
// ("box": the version information from the palette's own menu, a copy's error box, the save's at the end), and is
// closed with "OK" too. The palette starts in the tray; "palette shown" shows it, as a restore does: a command's box
// closed leaves the keyboard with it then. What the person sees is written down.
class Icon {
public:
    Icon() {
        input_.settings.restoreOn = TTrayIconMessage::imDoubleClick;
        input_.settings.popupMenuOn = TTrayIconMessage::imRightClickUp;
    }

    void Play(const std::vector<std::string>& steps) {
        for (const std::string& step : steps) {
            SCOPED_TRACE(step);
            clock_ += 20;  // a person's steps, and the shell's notifications one after another
            Step(step);
        }
    }

    std::vector<std::string> seen;

private:
    void Step(const std::string& step) {
        if (step.rfind("wait ", 0) == 0) {
            clock_ += static_cast<std::uint32_t>(std::stoul(step.substr(5)));
        } else if (step == "Escape" || step == "choose" || step == "choose, nothing shown" || step == "choose box") {
            ASSERT_TRUE(menuOpen_) << "no menu is open";
            End(step != "Escape");
            if (step == "choose") CommandEnded(true);
            if (step == "choose, nothing shown") CommandEnded(false);
            boxOpen_ = commandsBox_ = step == "choose box";
        } else if (step == "box") {
            ASSERT_FALSE(menuOpen_) << "a box opened over the icon's menu";
            ASSERT_FALSE(boxOpen_) << "a second box";
            boxOpen_ = true;
        } else if (step == "OK") {
            ASSERT_TRUE(boxOpen_) << "no box is open";
            boxOpen_ = false;
            // The box is closed by the time its command returns: only the palette, if shown, takes the keyboard.
            if (std::exchange(commandsBox_, false)) CommandEnded(paletteShown_);
        } else if (step == "palette shown") {
            paletteShown_ = true;
        } else if (step == "L down on menu") {
            ASSERT_TRUE(menuOpen_) << "no menu is open";
            if (input_.PressOnMenu(TMouseButton::mbLeft, clock_, 100, 100)) CloseMenu();
        } else {
            TTrayNotification notification = Parse(step);
            notification.time = clock_;
            notification.x = notification.y = 100;
            React(notification, input_.Notify(notification, boxOpen_));
        }
    }

    static TTrayNotification Parse(const std::string& step) {
        std::istringstream words(step);
        std::string first, second;
        words >> first >> second;
        TTrayNotification notification;
        if (first == "select") notification.kind = TTrayNotification::select;
        else if (first == "key") notification.kind = TTrayNotification::keySelect;
        else if (first == "context") notification.kind = TTrayNotification::contextMenu;
        else if (first == "move") notification.kind = TTrayNotification::other;
        else {
            notification.button = first == "L" ? TMouseButton::mbLeft : first == "R" ? TMouseButton::mbRight
                                                                                      : TMouseButton::mbMiddle;
            notification.kind = second == "down"   ? TTrayNotification::press
                                : second == "up"   ? TTrayNotification::release
                                                   : TTrayNotification::doubleClick;
            EXPECT_TRUE((first == "L" || first == "R" || first == "M") &&
                        (second == "down" || second == "up" || second == "double"))
                << "no such step";
        }
        return notification;
    }

    void React(const TTrayNotification& notification, const TTrayReaction& reaction) {
        if (reaction.closeMenu) CloseMenu();
        if (reaction.toFront) {
            EXPECT_TRUE(boxOpen_) << "no box to bring to the front";
            if (reaction.restore) Restored();
            seen.push_back("box to front");
        }
        if (!reaction.RunsHandler()) return;
        EXPECT_FALSE(boxOpen_) << "a handler started while a box was open";
        EXPECT_FALSE(menuOpen_) << "a handler started while a menu was open";
        if (reaction.mouseDown && notification.button == TMouseButton::mbLeft) Open("emoticon menu");
        if (reaction.mouseDown && notification.button == TMouseButton::mbRight) Open("main menu");
        if (reaction.restore) Restored();
        if (reaction.ownMenu) Open("main menu");
        if (reaction.keySelect) Open("emoticon menu");
        if (reaction.contextMenu) Open("main menu");
        if (!menuOpen_) End(false);  // the handler opened nothing and has returned
    }

    void Open(const char* menu) {
        EXPECT_FALSE(menuOpen_) << "two menus at once";
        seen.push_back(menu);
        menuOpen_ = opened_ = true;
    }

    void CloseMenu() {
        seen.push_back("close menu");
        if (menuOpen_) End(false);
    }

    void End(bool commandChosen) {
        const TTrayReaction after = input_.Ended(opened_, commandChosen);
        menuOpen_ = opened_ = false;
        Seen(after);
        EXPECT_FALSE(input_.Busy());
        EXPECT_EQ(input_.CommandRunning(), commandChosen);
    }

    void CommandEnded(bool windowShown) {
        Seen(input_.CommandEnded(windowShown));
        EXPECT_FALSE(input_.CommandRunning());
    }

    void Seen(const TTrayReaction& after) {
        if (after.restore) Restored();
        if (after.focusBack) seen.push_back("focus back");
    }

    void Restored() {
        seen.push_back("restore");
        paletteShown_ = true;
    }

    TTrayInput input_;
    std::uint32_t clock_ = 0xFFFFF000;  // near the clock's wrap, which every sequence then crosses
    bool menuOpen_ = false;
    bool opened_ = false;
    bool boxOpen_ = false;
    bool commandsBox_ = false;  // the open box is that of the command chosen in the icon's menu
    bool paletteShown_ = false;
};

struct Sequence {
    const char* what;
    std::vector<std::string> steps;
    std::vector<std::string> seen;
};

// clang-format off
const Sequence kSequences[] = {
    // The oldest callback version: the mouse messages alone. A menu opened by a press is open when its release comes,
    // or, where the shell is slow, already closed.
    {"oldest version: left click", {"L down", "L up", "Escape"}, {"emoticon menu"}},
    {"oldest version: left click, released after the menu closed", {"L down", "Escape", "L up"}, {"emoticon menu"}},
    {"oldest version: right click", {"R down", "R up", "Escape"}, {"main menu"}},
    {"oldest version: right click, released after the menu closed", {"R down", "Escape", "R up"}, {"main menu"}},
    {"oldest version: right click, the main menu chosen from", {"R down", "choose", "R up"}, {"main menu"}},
    {"oldest version: middle click", {"M down", "M up"}, {}},
    {"oldest version: the pointer moving over the icon", {"move", "move"}, {}},
    {"oldest version: double click, the second press landing on the menu",
     {"L down", "L up", "L down on menu", "L up"}, {"emoticon menu", "close menu", "restore"}},
    {"oldest version: double click, reported by the shell while the menu is open",
     {"L down", "L up", "L double", "L up"}, {"emoticon menu", "close menu", "restore"}},
    {"oldest version: right double click",
     {"R down", "R up", "R double", "R up"}, {"main menu", "close menu", "restore"}},
    {"oldest version: a second click long after the first, on the open menu",
     {"L down", "L up", "wait 900", "L down on menu", "Escape", "L up"}, {"emoticon menu"}},
    {"oldest version: a right click while the emoticon menu is open closes it and opens the main menu",
     {"L down", "L up", "R down", "R up", "Escape"}, {"emoticon menu", "close menu", "main menu"}},
    {"oldest version: a middle click, then a left click", {"M down", "M up", "L down", "L up", "Escape"},
     {"emoticon menu"}},
    {"oldest version: right double click, each notification after the menu closed",
     {"R down", "Escape", "R up", "R double", "R up"}, {"main menu", "restore"}},
    {"oldest version: a right release alone (pressed elsewhere) after a right click",
     {"R down", "R up", "Escape", "wait 2000", "R up", "Escape"}, {"main menu", "main menu"}},
    {"oldest version: the keyboard, which it reports as a right click",
     {"R down", "R up", "Escape"}, {"main menu"}},

    // Version 4.
    {"left click", {"L down", "L up", "select", "Escape"}, {"emoticon menu"}},
    {"left click, released after the menu closed", {"L down", "Escape", "L up", "select"}, {"emoticon menu"}},
    {"right click", {"R down", "R up", "context", "Escape"}, {"main menu"}},
    {"right click, released after the menu closed", {"R down", "Escape", "R up", "context"}, {"main menu"}},
    {"double click with the menu open",
     {"L down", "L up", "select", "L down on menu", "L up", "select"}, {"emoticon menu", "close menu", "restore"}},
    {"double click with the menu open, reported by the shell",
     {"L down", "L up", "select", "L double", "L up", "select"}, {"emoticon menu", "close menu", "restore"}},
    {"Enter, which sends NIN_KEYSELECT twice", {"key", "key", "Escape"}, {"emoticon menu", "focus back"}},
    {"Space", {"key", "Escape"}, {"emoticon menu", "focus back"}},
    {"Enter, then an emoticon chosen", {"key", "key", "choose"}, {"emoticon menu"}},
    {"the menu key", {"context", "Escape"}, {"main menu", "focus back"}},
    {"Shift+F10", {"context", "Escape"}, {"main menu", "focus back"}},
    {"the menu key, then a command chosen", {"context", "choose"}, {"main menu"}},
    {"two key presses in a row, the first menu closed with Escape",
     {"key", "key", "Escape", "wait 600", "key", "key", "Escape"},
     {"emoticon menu", "focus back", "emoticon menu", "focus back"}},
    {"two key presses in a row, the first menu closed by a command",
     {"key", "key", "choose", "context", "Escape"}, {"emoticon menu", "main menu", "focus back"}},
    {"Enter, Escape, the menu key, Enter",
     {"key", "key", "Escape", "context", "Escape", "key", "key", "Escape"},
     {"emoticon menu", "focus back", "main menu", "focus back", "emoticon menu", "focus back"}},
    {"a right release whose WM_CONTEXTMENU never comes, and the menu key later",
     {"R down", "Escape", "R up", "wait 3000", "context", "Escape"}, {"main menu", "main menu", "focus back"}},
    {"the menu key right after a right click whose WM_CONTEXTMENU came",
     {"R down", "Escape", "R up", "context", "wait 300", "context", "Escape"},
     {"main menu", "main menu", "focus back"}},
    {"the click's WM_CONTEXTMENU at the last moment that it is the click's",
     {"R down", "Escape", "R up", "wait 960", "context"}, {"main menu"}},
    {"a WM_CONTEXTMENU a moment later is a key's",
     {"R down", "Escape", "R up", "wait 961", "context", "Escape"}, {"main menu", "main menu", "focus back"}},
    {"the menu key right after a left click", {"L down", "Escape", "L up", "select", "context", "Escape"},
     {"emoticon menu", "main menu", "focus back"}},
    {"a double click on the icon while a menu opened from the keyboard is open", {"key", "L double", "L up", "select"},
     {"emoticon menu", "close menu", "restore"}},
    {"a click on the icon while a menu opened from the keyboard is open",
     {"key", "L down", "L up", "select"}, {"emoticon menu", "close menu", "focus back"}},
    {"a key after a click whose menu is open belongs to that menu",
     {"L down", "key", "Escape", "L up", "select"}, {"emoticon menu"}},
    {"oldest version: a right release alone after a click released once its menu had closed",
     {"R down", "Escape", "R up", "wait 2000", "R up", "Escape"}, {"main menu", "main menu"}},
    {"the menu key soon after a right release whose WM_CONTEXTMENU never came, a left click between",
     {"R down", "Escape", "R up", "L down", "Escape", "L up", "select", "context", "Escape"},
     {"main menu", "emoticon menu", "main menu", "focus back"}},
    {"the menu key soon after a right release whose WM_CONTEXTMENU never came, Enter between",
     {"R down", "Escape", "R up", "key", "Escape", "context", "Escape"},
     {"main menu", "emoticon menu", "focus back", "main menu", "focus back"}},
    {"a right release pressed elsewhere, its WM_CONTEXTMENU while its menu is open, then the menu key",
     {"R up", "context", "Escape", "context", "Escape"}, {"main menu", "main menu", "focus back"}},
    {"the menu key 25 days after the menu key that followed a right release",
     {"R down", "Escape", "R up", "wait 3000", "context", "Escape", "wait 2147483000", "context", "Escape"},
     {"main menu", "main menu", "focus back", "main menu", "focus back"}},
};
// clang-format on

void ExpectEachOpensWhatThePersonAskedForOnce(std::span<const Sequence> sequences) {
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        Icon icon;
        icon.Play(sequence.steps);
        EXPECT_EQ(icon.seen, sequence.seen);
    }
}

TEST(TrayInputTest, EachSequenceOfTheShellsOpensWhatThePersonAskedForOnce) {
    ExpectEachOpensWhatThePersonAskedForOnce(kSequences);
}

// Around the menus: a press whose release the menu took, a plain press while the menu is open (a double click only
// when the shell says so), a release long after its press, and a command that shows a box and waits.
// clang-format off
const Sequence kAroundTheMenus[] = {
    {"a press whose release never comes (its menu took the mouse), then a click",
     {"L down", "Escape", "wait 2000", "L down", "L up", "select", "Escape"}, {"emoticon menu", "emoticon menu"}},
    {"a right press whose release never comes, then a right click",
     {"R down", "choose", "wait 2000", "R down", "R up", "context", "Escape"}, {"main menu", "main menu"}},
    {"oldest version: a right press whose release never comes, then a right click",
     {"R down", "Escape", "wait 2000", "R down", "R up", "Escape"}, {"main menu", "main menu"}},
    {"a press, then a plain press while its menu is open",
     {"L down", "L up", "select", "L down", "L up", "select"}, {"emoticon menu", "close menu"}},
    {"oldest version: a press, then a plain press 947 ms later while its menu is open",
     {"L down", "L up", "wait 907", "L down", "L up"}, {"emoticon menu", "close menu"}},
    {"a right click whose release comes 2 s later, the menu still open",
     {"R down", "wait 2000", "R up", "context", "Escape"}, {"main menu"}},
    {"a right click whose release comes 2 s later, after the menu closed",
     {"R down", "wait 2000", "Escape", "R up", "context"}, {"main menu"}},
    {"oldest version: a right click whose release comes 2 s later", {"R down", "wait 2000", "Escape", "R up"},
     {"main menu"}},
    {"the version box: a click on the icon brings it to the front and opens nothing",
     {"R down", "R up", "context", "choose box", "L down", "L up", "select", "OK", "L down", "L up", "select",
      "Escape"},
     {"main menu", "box to front", "emoticon menu"}},
    {"the version box: a right click brings it to the front once",
     {"R down", "R up", "context", "choose box", "R down", "R up", "context", "OK"}, {"main menu", "box to front"}},
    {"the version box: a double click restores behind it at once",
     {"R down", "R up", "context", "choose box", "L down", "L up", "select", "L double", "L up", "select", "OK"},
     {"main menu", "box to front", "restore", "box to front"}},
    {"the version box from the keyboard: each key brings it to the front; closed, it gives the keyboard back",
     {"context", "choose box", "key", "key", "context", "OK"},
     {"main menu", "box to front", "box to front", "box to front", "focus back"}},
    {"the version box from the keyboard with the palette shown: closed, it leaves the keyboard with the palette",
     {"palette shown", "context", "choose box", "OK"}, {"main menu"}},
    {"the version box from the keyboard, the palette shown behind it by a double click: the palette takes the keyboard",
     {"key", "choose box", "L down", "L up", "select", "L double", "L up", "select", "OK"},
     {"emoticon menu", "box to front", "restore", "box to front"}},
    {"a copy's error box from the keyboard: closed, it gives the keyboard back", {"key", "key", "choose box", "OK"},
     {"emoticon menu", "focus back"}},
    {"a copy from the keyboard with no window shown gives the keyboard back",
     {"key", "key", "choose, nothing shown"}, {"emoticon menu", "focus back"}},
    {"a copy with the mouse gives no keyboard back", {"L down", "L up", "select", "choose, nothing shown"},
     {"emoticon menu"}},
    {"a press on the menu that Enter opened is no double click", {"key", "L down on menu", "Escape"},
     {"emoticon menu", "focus back"}},
    {"the version box: the menu key right after a right click on the icon brings it to the front again",
     {"R down", "R up", "context", "choose box", "R down", "R up", "context", "context", "OK"},
     {"main menu", "box to front", "box to front"}},
    {"a double click, then a click", {"L down", "L up", "L double", "L up", "wait 600", "L down", "L up", "Escape"},
     {"emoticon menu", "close menu", "restore", "emoticon menu"}},
    {"a right release alone (pressed elsewhere) after a right press whose menu took the release",
     {"R down", "Escape", "R up", "wait 2000", "R up", "Escape"}, {"main menu", "main menu"}},
    {"a right release alone after a right press whose release never came and a middle click",
     {"R down", "Escape", "M down", "M up", "wait 2000", "R up", "Escape"}, {"main menu", "main menu"}},
    {"the menu key right after a left click that followed a right click whose WM_CONTEXTMENU never came",
     {"R down", "Escape", "R up", "L down", "Escape", "L up", "context", "Escape"},
     {"main menu", "emoticon menu", "main menu", "focus back"}},
    {"the menu key 25 days after the last, which came right after a right click",
     {"R down", "Escape", "R up", "wait 1100", "context", "Escape", "wait 2200000000", "context", "Escape"},
     {"main menu", "main menu", "focus back", "main menu", "focus back"}},
};
// clang-format on

TEST(TrayInputTest, AroundTheMenusEachSequenceOpensWhatThePersonAskedForOnce) {
    ExpectEachOpensWhatThePersonAskedForOnce(kAroundTheMenus);
}

// A box opened outside the icon's menus (the version information from the palette's own menu, a copy's error box, the
// save's at the end) holds the program as the box of a command of the icon's does: the icon brings it to the front and
// opens nothing over it, a double click shows the palette behind it; once it is closed, the icon opens its menus again.
// It was opened from no menu of the icon's, so closing it gives no keyboard back.
// clang-format off
const Sequence kBoxesFromElsewhere[] = {
    {"a click brings the box to the front and opens nothing; once it is closed, a click opens the emoticon menu",
     {"box", "L down", "L up", "select", "OK", "L down", "L up", "select", "Escape"},
     {"box to front", "emoticon menu"}},
    {"a right click brings it to the front once", {"box", "R down", "R up", "context", "OK"}, {"box to front"}},
    {"oldest version: a click and a right click", {"box", "L down", "L up", "R down", "R up", "OK"},
     {"box to front", "box to front"}},
    {"a middle click brings it to the front", {"box", "M down", "M up", "OK"}, {"box to front"}},
    {"a double click shows the palette behind it at once",
     {"box", "L down", "L up", "select", "L double", "L up", "select", "OK"},
     {"box to front", "restore", "box to front"}},
    {"a right double click too", {"box", "R down", "R up", "context", "R double", "R up", "context", "OK"},
     {"box to front", "restore", "box to front"}},
    {"Enter, Space and the menu key bring it to the front, and give no keyboard back",
     {"box", "key", "key", "key", "context", "OK"}, {"box to front", "box to front", "box to front", "box to front"}},
    {"the menu key right after a right click on the icon brings it to the front again",
     {"box", "R down", "R up", "context", "context", "OK"}, {"box to front", "box to front"}},
    {"after it is closed, the keys open their menus again and give the keyboard back",
     {"box", "context", "OK", "key", "key", "Escape", "context", "Escape"},
     {"box to front", "emoticon menu", "focus back", "main menu", "focus back"}},
    {"the pointer moving over the icon does nothing", {"box", "move", "OK"}, {}},
    {"a right release whose press opened the main menu before the box, then the menu key once it is closed",
     {"R down", "Escape", "box", "R up", "context", "OK", "context", "Escape"},
     {"main menu", "main menu", "focus back"}},
    {"a box from the palette after a command's box of the icon's menu",
     {"R down", "R up", "context", "choose box", "OK", "box", "L down", "L up", "select", "OK"},
     {"main menu", "box to front"}},
};
// clang-format on

TEST(TrayInputTest, WhileABoxFromOutsideTheIconsMenusIsOpenTheIconBringsItForwardAndOpensNothing) {
    ExpectEachOpensWhatThePersonAskedForOnce(kBoxesFromElsewhere);
}

// The other settings the icon offers: which notification restores the application and which opens its own menu.
TEST(TrayInputTest, SettingsChooseTheNotificationThatRestoresOrOpensTheOwnMenu) {
    struct Case {
        TTrayIconMessage setting;
        TTrayNotification::Kind kind;
        TMouseButton button;
        bool triggers;
    } cases[] = {
        {TTrayIconMessage::imClick, TTrayNotification::release, TMouseButton::mbLeft, true},
        {TTrayIconMessage::imClick, TTrayNotification::release, TMouseButton::mbRight, false},
        {TTrayIconMessage::imClick, TTrayNotification::press, TMouseButton::mbLeft, false},
        {TTrayIconMessage::imDoubleClick, TTrayNotification::doubleClick, TMouseButton::mbMiddle, true},
        {TTrayIconMessage::imDoubleClick, TTrayNotification::release, TMouseButton::mbLeft, false},
        {TTrayIconMessage::imMouseDown, TTrayNotification::press, TMouseButton::mbRight, true},
        {TTrayIconMessage::imMouseUp, TTrayNotification::release, TMouseButton::mbMiddle, true},
        {TTrayIconMessage::imMouseUp, TTrayNotification::press, TMouseButton::mbLeft, false},
        {TTrayIconMessage::imLeftClickUp, TTrayNotification::release, TMouseButton::mbLeft, true},
        {TTrayIconMessage::imLeftClickUp, TTrayNotification::release, TMouseButton::mbMiddle, false},
        {TTrayIconMessage::imLeftClickUp, TTrayNotification::doubleClick, TMouseButton::mbLeft, false},
        {TTrayIconMessage::imLeftDoubleClick, TTrayNotification::doubleClick, TMouseButton::mbLeft, true},
        {TTrayIconMessage::imLeftDoubleClick, TTrayNotification::doubleClick, TMouseButton::mbRight, false},
        {TTrayIconMessage::imLeftDoubleClick, TTrayNotification::release, TMouseButton::mbLeft, false},
        {TTrayIconMessage::imRightClickUp, TTrayNotification::release, TMouseButton::mbRight, true},
        {TTrayIconMessage::imRightClickUp, TTrayNotification::release, TMouseButton::mbLeft, false},
        {TTrayIconMessage::imRightDoubleClick, TTrayNotification::doubleClick, TMouseButton::mbRight, true},
        {TTrayIconMessage::imRightDoubleClick, TTrayNotification::doubleClick, TMouseButton::mbLeft, false},
        {TTrayIconMessage::imRightDoubleClick, TTrayNotification::release, TMouseButton::mbRight, false},
        {TTrayIconMessage::imNone, TTrayNotification::doubleClick, TMouseButton::mbLeft, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setting));
        for (bool restore : {true, false}) {
            TTrayInput input;
            input.settings.restoreOn = restore ? c.setting : TTrayIconMessage::imNone;
            input.settings.popupMenuOn = restore ? TTrayIconMessage::imNone : c.setting;
            TTrayNotification notification;
            notification.kind = c.kind;
            notification.button = c.button;
            const TTrayReaction reaction = input.Notify(notification, kNoBox);
            EXPECT_EQ(restore ? reaction.restore : reaction.ownMenu, c.triggers);
            EXPECT_EQ(restore ? reaction.ownMenu : reaction.restore, false);
        }
    }
}

// A second press on the menu counts as the double click's only close to the first in time and place, as the system's
// settings say; elsewhere, and reported by the shell as a plain press, it only closes the menu.
TEST(TrayInputTest, SecondPressCountsAsDoubleClickOnlyWithinTheSystemsTimeAndRectangle) {
    struct Case {
        const char* what;
        std::uint32_t after;
        int dx, dy;
        TMouseButton button;
        bool restores;
    } cases[] = {
        {"at once, on the same spot", 100, 0, 0, TMouseButton::mbLeft, true},
        {"at the double-click time", 500, 0, 0, TMouseButton::mbLeft, true},
        {"just after it", 501, 0, 0, TMouseButton::mbLeft, false},
        {"at the rectangle's edge", 100, 2, -2, TMouseButton::mbLeft, true},
        {"just beyond it across", 100, 3, 0, TMouseButton::mbLeft, false},
        {"just beyond it down", 100, 0, 3, TMouseButton::mbLeft, false},
        {"just beyond it to the left", 100, -3, 0, TMouseButton::mbLeft, false},
        {"just beyond it up", 100, 0, -3, TMouseButton::mbLeft, false},
        {"with the other button", 100, 0, 0, TMouseButton::mbRight, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool onTheMenu : {true, false}) {
            TTrayInput input;
            const std::uint32_t start = 0xFFFFFF00;  // the clock wraps between the two presses
            TTrayNotification first{TTrayNotification::press, TMouseButton::mbLeft, start, 50, 60};
            ASSERT_TRUE(input.Notify(first, kNoBox).mouseDown);
            const std::uint32_t time = start + c.after;
            if (onTheMenu) {
                EXPECT_EQ(input.PressOnMenu(c.button, time, 50 + c.dx, 60 + c.dy), c.restores);
            } else {
                const TTrayReaction reaction =
                    input.Notify({TTrayNotification::press, c.button, time, 50 + c.dx, 60 + c.dy}, kNoBox);
                EXPECT_TRUE(reaction.closeMenu);
                EXPECT_FALSE(reaction.RunsHandler());
            }
            // A plain press that the shell reports is never the double click's: the shell says when there was one.
            EXPECT_EQ(input.Ended(true, false).restore, onTheMenu && c.restores);
        }
    }
}

// What a handler did decides what its click's release and a key's dismissal lead to: only a menu that opened answers
// the click (its release then opens nothing more), and only a keyboard menu gives the focus back.
TEST(TrayInputTest, OnlyAHandlerThatOpenedAMenuAnswersItsClickOrGivesTheFocusBack) {
    for (bool menuOpened : {false, true}) {
        SCOPED_TRACE(menuOpened ? "the handler opened a menu" : "the handler opened nothing");
        TTrayInput input;
        input.settings.popupMenuOn = TTrayIconMessage::imMouseUp;
        ASSERT_TRUE(input.Notify({TTrayNotification::press, TMouseButton::mbMiddle, 10, 0, 0}, kNoBox).mouseDown);
        input.Ended(menuOpened, false);
        EXPECT_EQ(input.Notify({TTrayNotification::release, TMouseButton::mbMiddle, 30, 0, 0}, kNoBox).ownMenu,
                  !menuOpened);
        if (input.Busy()) input.Ended(true, false);
        ASSERT_TRUE(input.Notify({TTrayNotification::keySelect, TMouseButton::mbLeft, 50, 0, 0}, kNoBox).keySelect);
        EXPECT_EQ(input.Ended(menuOpened, false).focusBack, menuOpened);
    }
    TTrayInput idle;
    EXPECT_FALSE(idle.PressOnMenu(TMouseButton::mbLeft, 10, 0, 0)) << "no menu of the icon's is open";
}

// A press whose menu took its release answers that release should it come after all; anything that the icon hears of
// next begins afresh, also when its handler opens nothing: a later release of that button is a click's of its own.
TEST(TrayInputTest, AfterAnythingNewAReleaseNoLongerBelongsToAnEarlierPress) {
    struct Case {
        const char* what;
        TTrayNotification::Kind kind;
        TMouseButton button;
    } cases[] = {
        {"a press", TTrayNotification::press, TMouseButton::mbLeft},
        {"a double click that does nothing", TTrayNotification::doubleClick, TMouseButton::mbLeft},
        {"Enter", TTrayNotification::keySelect, TMouseButton::mbLeft},
        {"the menu key", TTrayNotification::contextMenu, TMouseButton::mbLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTrayInput input;
        input.settings.restoreOn = TTrayIconMessage::imNone;
        input.settings.popupMenuOn = TTrayIconMessage::imMouseUp;
        ASSERT_TRUE(input.Notify({TTrayNotification::press, TMouseButton::mbMiddle, 10, 0, 0}, kNoBox).mouseDown);
        input.Ended(true, false);  // its menu took the release
        input.Notify({c.kind, c.button, 30, 0, 0}, kNoBox);
        if (input.Busy()) input.Ended(false, false);  // its handler opened nothing
        EXPECT_TRUE(input.Notify({TTrayNotification::release, TMouseButton::mbMiddle, 2000, 0, 0}, kNoBox).ownMenu);
    }
}

}  // namespace
