#!/usr/bin/env bash
# The keys on Grinlet's focused tray icon, as the notification area reports them: sent from another process as the
# shell sends them (traysend.cpp), since Wine's tray takes no keyboard focus. Enter (sent twice, as Windows does),
# Enter again after Escape, the menu key, Enter once more: each opens exactly its one menu, with the palette shown
# and with it minimised into the tray.
source "$(dirname "$0")/lib.sh"

printf '%s\r\n' '// Grinlet Init File  (Grinlet.ini)' '' Left=300 Top=200 Width=120 Height=300 >"$RW_DIR/Grinlet.ini"

ANCHOR_X=600 ANCHOR_Y=120   # where the shell says the icon is: not where the pointer is
xdotool mousemove 900 700

# Each open menu as "emoticons" (25 lines) or "main" (6 lines), by its height against the palette's lines.
open_menus() {
  local height
  for height in $(rw_open_menu_heights); do
    if [ "$height" -gt 200 ]; then echo emoticons; else echo main; fi
  done | sort | tr '\n' ' ' | sed 's/ $//'
}

send() { rw_tray_send "$1 $ANCHOR_X $ANCHOR_Y"; }  # KEY

press() {  # KEY EXPECTED_MENU
  send "$1"
  check_eq "$1 on the icon ($WHERE) opens the $2 menu, once" "$2" "$(rw_until "$2" open_menus)"
  # The menu holds the keyboard: Escape closes it as a person presses it. Wine hands keys to the X window with the
  # focus, which no window of Grinlet's has while its palette is hidden: the menu's is given it, as a person's
  # window manager would.
  rw_menu_focus
  rw_press_key Escape
  check_eq "Escape closes it" "" "$(rw_until "" open_menus)"
  # A second menu from the same press would open only now, after the first has closed.
  sleep "$RW_SETTLE"
  check_eq "and no second menu opens after it" "" "$(open_menus)"
}

rw_start
rw_start_traysend
for WHERE in "the palette shown" "the palette minimised"; do
  if [ "$WHERE" = "the palette minimised" ]; then
    rw_minimise
    xdotool mousemove 900 700
    check_eq "the minimise box puts the palette into the tray" "" \
      "$(rw_until "" xdotool search --onlyvisible --name '^Grinlet$')"
  fi
  press enter emoticons
  press enter emoticons
  press menukey main
  press enter emoticons
done
send menukey
check_eq "the menu key opens the main menu once more" main "$(rw_until main open_menus)"
rw_menu_focus
rw_press_key x
check_eq "its exit item ends the program with exit code 0" 0 "$(rw_wait_exit)"
exec {SHELL_SENDS[1]}>&-
