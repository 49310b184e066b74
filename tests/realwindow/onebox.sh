#!/usr/bin/env bash
# One box at a time: the version box opened from the palette's own menu, then the icon's main menu asked for, with a
# right click and with the menu key, the notifications sent from another process as the shell sends them
# (traysend.cpp). No menu opens over the box and no second box opens (the boxes counted); the box comes back in front
# of the window that had taken the keyboard from it. Once it is closed, the icon's main menu opens again.
source "$(dirname "$0")/lib.sh"

printf '%s\r\n' '// Grinlet Init File  (Grinlet.ini)' '' Left=300 Top=200 Width=120 Height=300 >"$RW_DIR/Grinlet.ini"

POINTER_X=700 POINTER_Y=500   # where the pointer rests, off the palette, and where the shell says the clicks happened

boxes() { rw_tray_ask boxes; }

rw_start_at_pointer
rw_start_traysend

rw_focus
rw_keys shift+F10   # the palette's own menu: the main menu
rw_keys a           # "バージョン情報(&A)..."
rw_wait_box Grinlet >/dev/null || fail "the version box did not open from the palette's menu"
check_eq "the version box from the palette's menu is the one box" 1 "$(boxes)"
check_eq "and in front" "#32770" "$(rw_until "#32770" rw_foreground)"

for ASKED in "rdown rup" menukey; do
  rw_box_behind
  # shellcheck disable=SC2086
  rw_tray_send $ASKED
  check_eq "the icon's main menu asked for ($ASKED): the box comes back in front" "#32770" \
    "$(rw_until "#32770" rw_foreground)"
  sleep "$RW_SETTLE"
  check_eq "no menu opens over it" 0 "$(rw_open_menu_count)"
  check_eq "no second box opens" 1 "$(boxes)"
done
rw_screenshot one-box >/dev/null
[ -s "$RW_EXIT" ] && fail "the program ended with its box open"

for w in $(xdotool search --onlyvisible --name '^Grinlet$' 2>/dev/null); do
  [ "$w" = "$RW_WINDOW" ] || xdotool windowfocus "$w" 2>/dev/null || true
done
sleep "$RW_SETTLE"
rw_press_key Return
check_eq "Enter closes the box" 0 "$(rw_until 0 boxes)"

rw_tray_send rdown rup
check_eq "then the icon's right click opens the main menu" 1 "$(rw_until 1 rw_open_menu_count)"
# The palette is shown and has the X focus, which the menu's keys go through: focusing the menu instead would close it.
rw_press_key x   # "終了(&X)"
check_eq "its exit item ends the program with exit code 0" 0 "$(rw_wait_exit)"
exec {SHELL_SENDS[1]}>&-
