// What the notification area tells the program's icon, and what the icon does about it: the icon's input as a model
// free of Windows calls. TTrayIcon hands it each notification the shell sends (with whether a box of the program's is
// open as it arrives), the end of each menu that a handler opened and the end of the command chosen in it; the model
// answers what to do. Every sequence that a shell sends can so be tried on its own, without a shell.
#pragma once

#include "Classes.h"

#include <cstdint>
#include <optional>

// Which notification from the icon triggers an action.
enum class TTrayIconMessage {
    imClick,
    imDoubleClick,
    imMouseDown,
    imMouseUp,
    imLeftClickUp,
    imLeftDoubleClick,
    imRightClickUp,
    imRightDoubleClick,
    imNone
};

// One notification of the shell, as the icon's window receives it.
struct TTrayNotification {
    enum Kind {
        press,        // WM_xBUTTONDOWN
        release,      // WM_xBUTTONUP
        doubleClick,  // WM_xBUTTONDBLCLK
        select,       // NIN_SELECT: with the newer callback version, after a left release
        keySelect,    // NIN_KEYSELECT: Enter or Space on the focused icon (Enter may send it twice)
        contextMenu,  // WM_CONTEXTMENU: the menu key or Shift+F10, or, with the newer version, after a right release
        other         // the pointer moved over the icon, a balloon came and went ...
    };
    Kind kind = other;
    TMouseButton button = TMouseButton::mbLeft;  // for press, release and doubleClick
    std::uint32_t time = 0;                      // when it arrived, in milliseconds of a clock that wraps round
    int x = 0, y = 0;                            // where it happened on the screen, for a press
};

// What the icon is to do. Several at once run in the order of the members.
struct TTrayReaction {
    bool mouseDown = false;    // report the press to OnMouseDown
    bool restore = false;      // restore the application
    bool ownMenu = false;      // open the icon's own menu (PopupMenu) at the pointer
    bool keySelect = false;    // report Enter or Space to OnKeySelect
    bool contextMenu = false;  // report the menu key or Shift+F10 to OnContextMenu
    bool closeMenu = false;    // close the menu that a handler of the icon has open
    bool focusBack = false;    // give the keyboard focus back to the notification area
    // Bring the program's open box to the front, over the application that `restore` restores first: no handler runs
    // while a box is open, whoever opened it.
    bool toFront = false;

    // Whether the reaction runs a handler of the icon, during which a menu may be open.
    bool RunsHandler() const { return !toFront && (mouseDown || ownMenu || keySelect || contextMenu || restore); }
    bool operator==(const TTrayReaction&) const = default;
};

class TTrayInput {
public:
    struct Settings {
        TTrayIconMessage restoreOn = TTrayIconMessage::imDoubleClick;
        TTrayIconMessage popupMenuOn = TTrayIconMessage::imNone;
        std::uint32_t doubleClickTime = 500;          // milliseconds, as the system's setting
        int doubleClickWidth = 4, doubleClickHeight = 4;  // the rectangle a second press must fall in
    };
    // With the newer callback version the shell follows a right release at once with a WM_CONTEXTMENU of its own:
    // until this long after the release, one belongs to that click.
    static constexpr std::uint32_t kClickFollowUpTime = 1000;

    Settings settings;

    // What a notification leads to; `boxOpen`: whether a message box of the program's is open as it arrives, from the
    // icon's menu or from anywhere else. While a handler runs (its menu open) nothing starts another one, and while a
    // box is open nothing opens over it.
    TTrayReaction Notify(const TTrayNotification& notification, bool boxOpen);
    // A press that the icon never hears of because it landed on the menu that a press on the icon opened, with that
    // press's own time and place: whether it is the second press of a double click on the icon. Then it belongs to the
    // icon and closes the menu.
    bool PressOnMenu(TMouseButton button, std::uint32_t time, int x, int y);
    // The menu of the handler that the last reaction ran (while Busy) has closed, or the handler has returned having
    // opened none; a command was chosen in the menu or not. What follows from that. A command chosen runs next, until
    // CommandEnded.
    TTrayReaction Ended(bool menuOpened, bool commandChosen);
    // The command chosen in the icon's menu has returned; whether a window of the program's is left to take the
    // keyboard: the palette shown, or one that the command started and that stays open (the help viewer, the browser's
    // page). A box that the command showed is closed by now and takes nothing. What follows from that.
    TTrayReaction CommandEnded(bool windowShown);

    bool Busy() const { return running_.has_value(); }
    bool CommandRunning() const { return command_.has_value(); }

private:
    // What started the handler that runs.
    struct Start {
        TTrayNotification notification;
        // The button of this click's last press, until its release comes.
        std::optional<TMouseButton> unreleased;
    };

    TTrayReaction Triggered(TMouseButton button, TTrayNotification::Kind kind) const;
    bool Triggers(TTrayIconMessage setting, TMouseButton button, TTrayNotification::Kind kind) const;
    TTrayReaction WhileBusy(const TTrayNotification& notification);
    TTrayReaction WhileBox(const TTrayNotification& notification);
    // These two while a handler runs.
    void DoubleClicked(TMouseButton button);
    bool IsSecondPress(TMouseButton button, std::uint32_t time, int x, int y) const;
    static bool FromKey(const TTrayNotification& start);
    bool IsClickFollowUp(std::uint32_t time) const;
    TTrayReaction Run(const TTrayNotification& start, TTrayReaction reaction);

    std::optional<Start> running_;
    // The command chosen in the menu runs; whether that menu was opened from the keyboard.
    struct Command {
        bool fromKey;
    };
    std::optional<Command> command_;
    bool restoreAfter_ = false;                        // a double click came while the menu was open
    std::optional<TMouseButton> answeredPress_;        // a click answered already: its release does nothing more
    std::optional<std::uint32_t> rightReleased_;       // when; its WM_CONTEXTMENU is the click's, not a key's
};
