#!/usr/bin/env bash
# The notification-area icon driven with the mouse: the tray emoticon menu copies while the window
# is hidden, a right click opens the main menu once, minimising leaves only the icon and a double
# click on the icon brings the window back.
# With no window manager, wine shows tray icons in a small window of its own (rw_tray_window) at the
# top-left corner; the program's window is placed elsewhere so that it does not cover it.
source "$(dirname "$0")/lib.sh"

printf '%s\r\n' '// Grinlet Init File  (Grinlet.ini)' '' Left=300 Top=200 Width=120 Height=300 >"$RW_DIR/Grinlet.ini"

rw_start
rw_tray_icon_point
read -r X Y _ <<<"$(rw_geometry)"
[ "$X" -ge 200 ] || fail "the window was not placed away from the tray window (at $X,$Y)"

rw_minimise
check_eq "the minimise box hides the window and its taskbar button" no "$(rw_until no rw_window_shown)"

# A left click opens the tray emoticon menu at the icon; its ninth emoticon is "Thumb Up".
rw_click_at "$ICON_X" "$ICON_Y"
check_eq "a left click on the icon opens one menu" 1 "$(rw_until 1 rw_open_menu_count)"
rw_screenshot tray-menu >/dev/null
LINE=18 FIRST_EMOTICON=$((ICON_Y + 37))   # lines of the menu: the title, the separator, then 18 pixels each
rw_click_at 60 $((FIRST_EMOTICON + 8 * LINE))
check_eq "choosing \"Thumb Up\" copies its code while the window is hidden" "(Y) " "$(rw_until "(Y) " rw_clipboard)"
check_eq "the menu has closed" 0 "$(rw_until 0 rw_open_menu_count)"
check_eq "the window stays hidden" no "$(rw_window_shown)"

rw_click_at "$ICON_X" "$ICON_Y" 1 2
check_eq "a double click on the icon shows the window again" yes "$(rw_until yes rw_window_shown)"
check_eq "and leaves no menu open" 0 "$(rw_open_menu_count)"

rw_click_at "$ICON_X" "$ICON_Y" 3
sleep 0.5
check_eq "a right click opens the main menu once" 1 "$(rw_until 1 rw_open_menu_count)"
rw_screenshot tray-main-menu >/dev/null
rw_click_at 40 $((ICON_Y + 76))   # its last line, "終了(&X)"
check_eq "its exit item ends the program with exit code 0" 0 "$(rw_wait_exit)"
sleep 1
[ -z "$(rw_tray_window)" ] || fail "the icon is still in the tray"
echo "ok: the icon has left the tray"
