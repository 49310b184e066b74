#!/usr/bin/env bash
# The about box opened from the main menu with the keyboard, read back and closed with Enter.
# (F1 and the usage help: help.sh.)
source "$(dirname "$0")/lib.sh"

rw_start
rw_focus
rw_keys shift+F10   # the palette's context menu: the main menu
rw_keys a           # "バージョン情報(&A)..."
texts=$(rw_wait_box Grinlet) || fail "the about box did not open"
rw_screenshot about >/dev/null
expected=$(printf 'owner: TGrinletForm disabled\nOK\n--\n<< Grinlet >> ver.0.02 \n\nMSN Messenger 用、絵文字入力補助ソフトです。(笑)\n\n個人の責任で使用して下さい。\n\n\t\t\tGrinlet (c) 2026\n--')
check_eq "the about box: owned by the disabled main window, its OK button and exact text" "$expected" "$texts"

rw_keys Return
rw_no_box Grinlet || fail "Enter did not close the about box"
check_eq "Enter closes the about box, leaving only the main window" 1 \
  "$(xdotool search --onlyvisible --name '^Grinlet$' | wc -l)"

rw_focus
rw_keys Down Down Return
check_eq "the palette carries on: Enter copies \"Smile D\"" ":-D " "$(rw_clipboard)"

rw_quit_from_menu
check_eq "quitting from the main menu ends the program with exit code 0" 0 "$(rw_wait_exit)"
