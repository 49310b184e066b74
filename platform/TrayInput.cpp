// The icon's input: which notification of the shell starts what, and what belongs to a menu already open.
#include "TrayInput.h"

#include <cstdlib>
#include <utility>

namespace {

// How long after `earlier` the clock stands at `later`; the clock wraps round every 49.7 days.
std::int32_t Since(std::uint32_t earlier, std::uint32_t later) { return static_cast<std::int32_t>(later - earlier); }

}  // namespace

TTrayReaction TTrayInput::Notify(const TTrayNotification& notification, bool boxOpen) {
    if (Busy()) return WhileBusy(notification);
    if (boxOpen) return WhileBox(notification);
    switch (notification.kind) {
    case TTrayNotification::press: {
        answeredPress_.reset();
        rightReleased_.reset();
        TTrayReaction reaction = Triggered(notification.button, notification.kind);
        reaction.mouseDown = true;
        return Run(notification, reaction);
    }
    case TTrayNotification::release:
        if (notification.button == TMouseButton::mbRight) rightReleased_ = notification.time;
        // The release of a press that opened a menu, or of a double click, belongs to that click: it opens no second
        // menu.
        if (answeredPress_ == notification.button) {
            answeredPress_.reset();
            return {};
        }
        return Run(notification, Triggered(notification.button, notification.kind));
    case TTrayNotification::doubleClick:
        answeredPress_.reset();
        return Run(notification, Triggered(notification.button, notification.kind));
    case TTrayNotification::keySelect:
        answeredPress_.reset();
        rightReleased_.reset();
        return Run(notification, {.keySelect = true});
    case TTrayNotification::contextMenu:
        // After a right release it is that click's: the press, or else the release, has done what the click does.
        if (IsClickFollowUp(notification.time)) {
            rightReleased_.reset();
            return {};
        }
        answeredPress_.reset();
        rightReleased_.reset();
        return Run(notification, {.contextMenu = true});
    case TTrayNotification::select:  // after a left release: the press has done what a left click does
    case TTrayNotification::other:
        return {};
    }
    return {};
}

TTrayReaction TTrayInput::WhileBusy(const TTrayNotification& notification) {
    Start& running = *running_;
    switch (notification.kind) {
    case TTrayNotification::press:
        // A press on the icon closes the menu that the icon opened, as a press anywhere else does. It is a double
        // click's only when the shell says so: the time it arrives at says nothing of when it was pressed.
        return {.closeMenu = true};
    case TTrayNotification::doubleClick:
        DoubleClicked(notification.button);
        return {.closeMenu = true};
    case TTrayNotification::release:
        if (running.unreleased == notification.button) running.unreleased.reset();
        return {};
    case TTrayNotification::contextMenu:  // the click's or a key's, it belongs to the menu that is open
        rightReleased_.reset();
        return {};
    case TTrayNotification::select:
    case TTrayNotification::keySelect:  // Enter's second NIN_KEYSELECT: the menu holds the keyboard while it is open
    case TTrayNotification::other:
        return {};
    }
    return {};
}

// A box holds the program until it is closed, whoever opened it (a command of the icon's menu or of the palette's, a
// copy that failed, the save at the end): the icon's clicks and keys bring it back to the front, and open nothing over
// it; a double click shows the application behind it.
TTrayReaction TTrayInput::WhileBox(const TTrayNotification& notification) {
    switch (notification.kind) {
    case TTrayNotification::press:
    case TTrayNotification::keySelect:
        return {.toFront = true};
    case TTrayNotification::contextMenu:
        if (IsClickFollowUp(notification.time)) {
            rightReleased_.reset();
            return {};
        }
        return {.toFront = true};
    case TTrayNotification::doubleClick:
        return {.restore = Triggers(settings.restoreOn, notification.button, notification.kind), .toFront = true};
    case TTrayNotification::release:
        if (notification.button == TMouseButton::mbRight) rightReleased_ = notification.time;
        return {};
    case TTrayNotification::select:
    case TTrayNotification::other:
        return {};
    }
    return {};
}

bool TTrayInput::PressOnMenu(TMouseButton button, std::uint32_t time, int x, int y) {
    if (!Busy() || !IsSecondPress(button, time, x, y)) return false;
    DoubleClicked(button);
    return true;
}

void TTrayInput::DoubleClicked(TMouseButton button) {
    if (Triggers(settings.restoreOn, button, TTrayNotification::doubleClick)) restoreAfter_ = true;
    running_->unreleased = button;
}

TTrayReaction TTrayInput::Ended(bool menuOpened, bool commandChosen) {
    const Start start = *std::exchange(running_, std::nullopt);
    TTrayReaction after;
    after.restore = std::exchange(restoreAfter_, false);
    if (menuOpened || start.notification.kind == TTrayNotification::doubleClick) answeredPress_ = start.unreleased;
    if (commandChosen) {
        command_ = Command{FromKey(start.notification)};
        return after;
    }
    // The keyboard user came from the notification area and goes back there when the menu is dismissed; a restored
    // window takes the foreground.
    after.focusBack = FromKey(start.notification) && menuOpened && !after.restore;
    return after;
}

TTrayReaction TTrayInput::CommandEnded(bool windowShown) {
    const Command command = *std::exchange(command_, std::nullopt);
    // A command leads where it leads (a box, the palette shown, a page opened); one that leaves the keyboard with no
    // window, such as a copy with the palette in the tray, gives it back to the notification area.
    TTrayReaction after;
    after.focusBack = command.fromKey && !windowShown;
    return after;
}

bool TTrayInput::FromKey(const TTrayNotification& start) {
    return start.kind == TTrayNotification::keySelect || start.kind == TTrayNotification::contextMenu;
}

TTrayReaction TTrayInput::Run(const TTrayNotification& start, TTrayReaction reaction) {
    if (!reaction.RunsHandler()) return reaction;
    running_ = Start{start, std::nullopt};
    if (start.kind == TTrayNotification::press || start.kind == TTrayNotification::doubleClick)
        running_->unreleased = start.button;
    return reaction;
}

TTrayReaction TTrayInput::Triggered(TMouseButton button, TTrayNotification::Kind kind) const {
    TTrayReaction reaction;
    reaction.restore = Triggers(settings.restoreOn, button, kind);
    reaction.ownMenu = Triggers(settings.popupMenuOn, button, kind);
    return reaction;
}

bool TTrayInput::Triggers(TTrayIconMessage setting, TMouseButton button, TTrayNotification::Kind kind) const {
    const bool left = button == TMouseButton::mbLeft;
    const bool right = button == TMouseButton::mbRight;
    const bool release = kind == TTrayNotification::release;
    const bool doubleClick = kind == TTrayNotification::doubleClick;
    switch (setting) {
    case TTrayIconMessage::imClick: return release && left;
    case TTrayIconMessage::imDoubleClick: return doubleClick;
    case TTrayIconMessage::imMouseDown: return kind == TTrayNotification::press;
    case TTrayIconMessage::imMouseUp: return release;
    case TTrayIconMessage::imLeftClickUp: return release && left;
    case TTrayIconMessage::imLeftDoubleClick: return doubleClick && left;
    case TTrayIconMessage::imRightClickUp: return release && right;
    case TTrayIconMessage::imRightDoubleClick: return doubleClick && right;
    case TTrayIconMessage::imNone: return false;
    }
    return false;
}

bool TTrayInput::IsSecondPress(TMouseButton button, std::uint32_t time, int x, int y) const {
    const TTrayNotification& first = running_->notification;
    if (first.kind != TTrayNotification::press) return false;  // a key's menu
    return button == first.button && Since(first.time, time) <= static_cast<std::int32_t>(settings.doubleClickTime) &&
           std::abs(x - first.x) <= settings.doubleClickWidth / 2 &&
           std::abs(y - first.y) <= settings.doubleClickHeight / 2;
}

bool TTrayInput::IsClickFollowUp(std::uint32_t time) const {
    return rightReleased_ && Since(*rightReleased_, time) <= static_cast<std::int32_t>(kClickFollowUpTime);
}
