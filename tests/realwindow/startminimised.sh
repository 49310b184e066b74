#!/usr/bin/env bash
# Started minimised (a shortcut set to run minimised, here `start /min`): Grinlet sits in the tray
# with no palette and no taskbar button, its tray menu offers every emoticon and copies, and a
# double click on the icon shows the window where the placement file puts it.
source "$(dirname "$0")/lib.sh"

printf '%s\r\n' '// Grinlet Init File  (Grinlet.ini)' '' Left=300 Top=200 Width=120 Height=300 >"$RW_DIR/Grinlet.ini"
rw_build_helper trayicons


rw_start_with /min
TRAY=$(rw_wait_tray) || fail "no icon came into the tray"
rw_wait_input   # its icon is there, so is its window: the wait is for the program to take input
sleep "$RW_SETTLE"
check_eq "started minimised, no palette window or taskbar button shows" no "$(rw_window_shown)"
check_eq "one icon in the tray" 1 "$(rw_tray_icons)"
rw_screenshot started-minimised >/dev/null

rw_tray_icon_point
rw_click_at "$ICON_X" "$ICON_Y"
menu_heights() { HEIGHTS=$(rw_open_menu_heights); [ -n "$HEIGHTS" ]; }
rw_within 10 menu_heights || true
[ "$(echo "$HEIGHTS" | grep -c .)" = 1 ] || fail "a left click on the icon opened no single menu: heights '$HEIGHTS'"
LINE=18 FIRST_EMOTICON=$((ICON_Y + 37))   # the title, the separator, then 18 pixels a line
[ "$HEIGHTS" -ge $((23 * LINE)) ] || fail "the tray menu is $HEIGHTS pixels high: not all 23 emoticons"
echo "ok: the tray menu is $HEIGHTS pixels high, room for its 23 emoticons"
rw_screenshot started-minimised-tray-menu >/dev/null
rw_click_at 60 $((FIRST_EMOTICON + 22 * LINE))   # the last emoticon, "Vampire"
check_eq "choosing the last emoticon copies its code" ":-[ " "$(rw_until ":-[ " rw_clipboard)"
check_eq "the window stays in the tray" no "$(rw_window_shown)"

rw_click_at "$ICON_X" "$ICON_Y" 1 2
check_eq "a double click on the icon shows the window" yes "$(rw_until yes rw_window_shown)"
RW_WINDOW=$(rw_wait_window '^Grinlet$')
eval "$(xdotool getwindowgeometry --shell "$RW_WINDOW")"
check_eq "where the placement file puts it" "300 200 120 300" "$X $Y $WIDTH $HEIGHT"
rw_screenshot started-minimised-restored >/dev/null
rw_quit_from_menu
check_eq "it ends with exit code 0" 0 "$(rw_wait_exit)"
