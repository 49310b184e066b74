#!/usr/bin/env bash
# Started minimised (a shortcut set to run minimised, here `start /min`): Grinlet sits in the tray
# with no palette and no taskbar button, its tray menu offers every emoticon and copies, and a
# double click on the icon shows the window where the placement file puts it.
source "$(dirname "$0")/lib.sh"

# How many emoticons the catalogue holds, and its last entry's caption and the text a copy of it gives (its codes up to
# and including the first blank).
COUNT=$(sed -n 's/^inline constexpr std::size_t Count = \([0-9][0-9]*\);$/\1/p' "$ROOT/catalogue/Catalogue.h")
LAST=$(grep -E '^    \{"[^"]*", "[^"]*", [0-9]+\},$' "$ROOT/catalogue/Catalogue.cpp" | tail -n 1)
LAST_CAPTION=$(echo "$LAST" | cut -d'"' -f2) LAST_CODES=$(echo "$LAST" | cut -d'"' -f4)
LAST_COPIED=$LAST_CODES
[[ $LAST_CODES == *" "* ]] && LAST_COPIED="${LAST_CODES%% *} "
[ -n "$COUNT" ] && [ -n "$LAST_CAPTION" ] ||
  fail "cannot read the count and the last entry from catalogue/Catalogue.h and Catalogue.cpp"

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
[ "$HEIGHTS" -ge $((COUNT * LINE)) ] || fail "the tray menu is $HEIGHTS pixels high: not all $COUNT emoticons"
echo "ok: the tray menu is $HEIGHTS pixels high, room for its $COUNT emoticons"
rw_screenshot started-minimised-tray-menu >/dev/null
rw_click_at 60 $((FIRST_EMOTICON + (COUNT - 1) * LINE))   # the last emoticon
check_eq "choosing the last emoticon, $LAST_CAPTION, copies its code" "$LAST_COPIED" "$(rw_until "$LAST_COPIED" rw_clipboard)"
check_eq "the window stays in the tray" no "$(rw_window_shown)"

rw_click_at "$ICON_X" "$ICON_Y" 1 2
check_eq "a double click on the icon shows the window" yes "$(rw_until yes rw_window_shown)"
RW_WINDOW=$(rw_wait_window '^Grinlet$')
eval "$(xdotool getwindowgeometry --shell "$RW_WINDOW")"
check_eq "where the placement file puts it" "300 200 120 300" "$X $Y $WIDTH $HEIGHT"
rw_screenshot started-minimised-restored >/dev/null
rw_quit_from_menu
check_eq "it ends with exit code 0" 0 "$(rw_wait_exit)"
