#!/usr/bin/env bash
# The palette driven from the keyboard: move the selection, press Enter, paste what was copied.
source "$(dirname "$0")/lib.sh"

rw_start
rw_focus
rw_keys Down Down Down Down Down   # from nothing selected to the fifth emoticon, "Wink"
rw_keys Return
check_eq "Enter copies the selected emoticon's code" ";-) " "$(rw_clipboard)"
rw_keys Down Return
check_eq "the next one, \"Sad\"" ":-( " "$(rw_clipboard)"
rw_screenshot palette >/dev/null
rw_quit_from_menu
check_eq "quitting from the main menu ends the program with exit code 0" 0 "$(rw_wait_exit)"
