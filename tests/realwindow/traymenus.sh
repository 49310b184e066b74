#!/usr/bin/env bash
# The tray icon around its menus, with the notifications sent from another process as the shell sends them
# (traysend.cpp) and the palette in the tray: a click, then a second plain click while its menu is open (at once, or
# 967 ms later), closes the menu and restores nothing; a WM_CONTEXTMENU whose wParam points elsewhere opens the main
# menu at the pointer; while the version box from the tray's main menu is open, a click on the icon brings the box to
# the front and opens no menu, and a double click shows the palette behind it.
source "$(dirname "$0")/lib.sh"

printf '%s\r\n' '// Grinlet Init File  (Grinlet.ini)' '' Left=300 Top=200 Width=120 Height=300 >"$RW_DIR/Grinlet.ini"

POINTER_X=400 POINTER_Y=300   # where the pointer rests, and where the shell says each mouse action happened

# Each open menu's top-left corner, "X Y", one a line.
menu_places() { rw_open_menus | awk '{print $1, $2}'; }


palette() { rw_tray_ask palette; }

rw_start_at_pointer
rw_start_traysend
rw_minimise
xdotool mousemove "$POINTER_X" "$POINTER_Y"
check_eq "the minimise box puts the palette into the tray" hidden "$(rw_until hidden palette)"

for LATER in 0 0.967; do
  rw_tray_send ldown lup
  [ "$LATER" = 0 ] || { check_eq "a click opens the emoticon menu" 1 "$(rw_until 1 rw_open_menu_count)"; sleep "$LATER"; }
  rw_tray_send ldown lup
  check_eq "a second plain click $LATER s later closes the menu" 0 "$(rw_until 0 rw_open_menu_count)"
  sleep "$RW_SETTLE"
  check_eq "and restores nothing" hidden "$(palette)"
  check_eq "nor opens another menu" 0 "$(rw_open_menu_count)"
done

rw_tray_send "menukey 32512 32512"   # wParam 0x7F007F00
check_eq "a WM_CONTEXTMENU whose wParam points elsewhere opens the main menu at the pointer" \
  "$POINTER_X $POINTER_Y" "$(rw_until "$POINTER_X $POINTER_Y" menu_places)"
rw_menu_focus
rw_press_key Escape
check_eq "Escape closes it" 0 "$(rw_until 0 rw_open_menu_count)"

rw_tray_send rdown rup
check_eq "a right click opens the main menu" 1 "$(rw_until 1 rw_open_menu_count)"
rw_menu_focus
rw_press_key a   # "バージョン情報(&A)..."
rw_wait_box Grinlet >/dev/null || fail "the version box did not open"
check_eq "the version box is in front" "#32770" "$(rw_until "#32770" rw_foreground)"
rw_screenshot tray-version-box >/dev/null
rw_box_behind
rw_tray_send ldown lup
check_eq "a click on the icon brings the box back to the front" "#32770" "$(rw_until "#32770" rw_foreground)"
sleep "$RW_SETTLE"
check_eq "and opens no menu over it" 0 "$(rw_open_menu_count)"
check_eq "and leaves the palette in the tray" hidden "$(palette)"
rw_box_behind
rw_tray_send ldown lup ldouble lup
check_eq "a double click on the icon shows the palette while the box is open" shown "$(rw_until shown palette)"
check_eq "behind the box" "#32770" "$(rw_until "#32770" rw_foreground)"
rw_box_texts Grinlet >/dev/null || fail "the box closed"
check_eq "and opens no menu" 0 "$(rw_open_menu_count)"
rw_screenshot tray-version-box-restored >/dev/null
for w in $(xdotool search --onlyvisible --name '^Grinlet$' 2>/dev/null); do
  [ "$w" = "$RW_WINDOW" ] || xdotool windowfocus "$w" 2>/dev/null || true
done
sleep "$RW_SETTLE"
rw_press_key Return
rw_within 10 rw_no_box Grinlet || fail "Enter did not close the version box"
echo "ok: Enter closes the version box"
check_eq "the palette stays shown" shown "$(palette)"
rw_quit_from_menu
check_eq "quitting from the main menu ends the program with exit code 0" 0 "$(rw_wait_exit)"
exec {SHELL_SENDS[1]}>&-
