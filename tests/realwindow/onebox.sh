#!/usr/bin/env bash
# One box at a time: the version box opened from the palette's own menu, then the icon's main menu asked for, with a
# right click and with the menu key, the notifications sent from another process as the shell sends them
# (traysend.cpp). No menu opens over the box and no second box opens (the boxes counted); the box comes back in front
# of the window that had taken the keyboard from it. Once it is closed, the icon's main menu opens again.
source "$(dirname "$0")/lib.sh"

printf '%s\r\n' '// Grinlet Init File  (Grinlet.ini)' '' Left=300 Top=200 Width=120 Height=300 >"$RW_DIR/Grinlet.ini"

POINTER_X=700 POINTER_Y=500   # where the pointer rests, off the palette, and where the shell says the clicks happened

open_menus() { rw_open_menus | grep -c . || true; }

ask() {  # STEP [X Y]: traysend's answer
  local reply=""
  echo "$1 ${2:-$POINTER_X} ${3:-$POINTER_Y}" >&"${SHELL_SENDS[1]}"
  read -r -t 60 reply <&"${SHELL_SENDS[0]}" || true
  printf '%s' "${reply%$'\r'}"
}
send() {  # STEP...
  local step reply
  for step; do
    reply=$(ask "$step")
    [ "$reply" = sent ] || fail "traysend: ${reply:-no answer}"
  done
}
foreground() { ask foreground; }
boxes() { ask boxes; }

press_key() { xdotool keydown "$1"; sleep 0.5; xdotool keyup "$1"; }

# Another window takes the keyboard from the box: the notification area's, as a click there gives it the X focus. The X
# focus is first put on the box, where Wine may not have put it yet: a focus that does not move tells Wine nothing.
box_behind() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Grinlet$' 2>/dev/null); do
    [ "$w" = "$RW_WINDOW" ] || xdotool windowfocus "$w" 2>/dev/null || true
  done
  sleep "$RW_SETTLE"
  xdotool windowfocus "$(rw_tray_window)"
  [ "$(rw_until other foreground_other)" = other ] || fail "the box stayed in front"
}
foreground_other() { [ "$(foreground)" = "#32770" ] && echo box || echo other; }

xdotool mousemove "$POINTER_X" "$POINTER_Y"
rw_start
rw_build_helper traysend
coproc SHELL_SENDS { rw_wine "$RW_DIR/traysend.exe"; }

rw_focus
rw_keys shift+F10   # the palette's own menu: the main menu
rw_keys a           # "バージョン情報(&A)..."
rw_wait_box Grinlet >/dev/null || fail "the version box did not open from the palette's menu"
check_eq "the version box from the palette's menu is the one box" 1 "$(boxes)"
check_eq "and in front" "#32770" "$(rw_until "#32770" foreground)"

for ASKED in "rdown rup" menukey; do
  box_behind
  # shellcheck disable=SC2086
  send $ASKED
  check_eq "the icon's main menu asked for ($ASKED): the box comes back in front" "#32770" \
    "$(rw_until "#32770" foreground)"
  sleep "$RW_SETTLE"
  check_eq "no menu opens over it" 0 "$(open_menus)"
  check_eq "no second box opens" 1 "$(boxes)"
done
rw_screenshot one-box >/dev/null
[ -s "$RW_EXIT" ] && fail "the program ended with its box open"

for w in $(xdotool search --onlyvisible --name '^Grinlet$' 2>/dev/null); do
  [ "$w" = "$RW_WINDOW" ] || xdotool windowfocus "$w" 2>/dev/null || true
done
sleep "$RW_SETTLE"
press_key Return
check_eq "Enter closes the box" 0 "$(rw_until 0 boxes)"

send rdown rup
check_eq "then the icon's right click opens the main menu" 1 "$(rw_until 1 open_menus)"
# The palette is shown and has the X focus, which the menu's keys go through: focusing the menu instead would close it.
press_key x   # "終了(&X)"
check_eq "its exit item ends the program with exit code 0" 0 "$(rw_wait_exit)"
exec {SHELL_SENDS[1]}>&-
