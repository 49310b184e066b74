#!/usr/bin/env bash
# An Enter that another window took must not copy: the press that closes a message box lands in
# the box, its release in the palette. Keys are held as a person holds them (0.7 s), so that the
# press and the release reach different windows.
source "$(dirname "$0")/lib.sh"

rw_build_helper clipholder

hold_enter() { xdotool keydown Return; sleep 0.7; xdotool keyup Return; sleep "$RW_SETTLE"; }

x_clipboard_set() { printf '%s' "$1" | xclip -selection clipboard -i; sleep 0.5; }

rw_start
rw_focus
rw_keys Down Down   # "Smile D", selected but not copied

# The about box, closed with Enter: the user's own clipboard text stays.
x_clipboard_set "a note of my own"
rw_keys shift+F10
rw_keys a
rw_wait_box Grinlet >/dev/null || fail "the about box did not open"
hold_enter
rw_no_box Grinlet || fail "Enter did not close the about box"
check_eq "closing the about box with Enter keeps the user's clipboard text" "a note of my own" "$(rw_clipboard)"

rw_focus
hold_enter
check_eq "Enter held in the palette still copies \"Smile D\"" ":-D " "$(rw_clipboard)"

# Another program holds the clipboard: the copy fails with one error box, and the Enter that closes
# it does not try again (which would bring the box straight back).
rw_keys Down        # "Smile O"
x_clipboard_set "still mine"
release="$RW_DIR/release-clipboard"
rw_wine "$RW_DIR/clipholder.exe" "$(rw_wine winepath -w "$release")" >"$RW_DIR/holder.out" 2>/dev/null &
holder=$!
rw_within 15 grep -q held "$RW_DIR/holder.out" || fail "the helper could not hold the clipboard"

rw_focus
hold_enter
texts=$(rw_wait_box Grinlet) || fail "a held clipboard gave no error box"
case "$texts" in
  *"クリップボードを開くことができません."*) echo "ok: a held clipboard gives the clipboard error" ;;
  *) fail "unexpected box: $texts" ;;
esac
hold_enter
sleep 1
rw_no_box Grinlet || fail "the Enter that closed the error box copied again: a second box is open"
echo "ok: Enter closes the error box, and no second box follows"

touch "$release"
wait "$holder" || fail "the clipboard helper failed"
check_eq "the failed copy left the user's clipboard text" "still mine" "$(rw_clipboard)"

rw_focus
hold_enter
check_eq "the program carries on: Enter copies \"Smile O\"" ":-O " "$(rw_clipboard)"

rw_quit_from_menu
check_eq "quitting from the main menu ends the program with exit code 0" 0 "$(rw_wait_exit)"
