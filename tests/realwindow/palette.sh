#!/usr/bin/env bash
# The palette driven from the keyboard: move the selection, press Enter, paste what was copied; Shift+F10 opens the
# main menu at the selected emoticon.
source "$(dirname "$0")/lib.sh"

rw_start
rw_focus
rw_keys Down Down Down Down Down   # from nothing selected to the fifth emoticon, "Wink"
rw_keys Return
check_eq "Enter copies the selected emoticon's code" ";-) " "$(rw_clipboard)"
rw_keys Down Return
check_eq "the next one, \"Sad\"" ":-( " "$(rw_clipboard)"

# The open menu's top-left corner on the screen, once one is open: "X Y".
open_menu_corner() { rw_open_menus | head -n 1 | cut -d' ' -f1,2; }
# Shift+F10 opens the main menu beside the selected emoticon, as Windows' own lists do, not at the list's corner.
# Where the selection is, as a person sees it: the part of the list drawn in the selection's colour.
rw_list_rect
highlight=$(rw_wine "$RW_DIR/listrect.exe" highlight | tr -d '\r')
shot=$(rw_screenshot palette-selected)
selection=$(convert "$shot" -crop $((LIST_RIGHT - LIST_LEFT))x$((LIST_BOTTOM - LIST_TOP))+$LIST_LEFT+$LIST_TOP +repage \
  -fill white +opaque "$highlight" -fill black -opaque "$highlight" -format '%@' info: 2>/dev/null)
[[ "$selection" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -gt 0 ] \
  || fail "no selection ($highlight) seen in the palette's list"
SEL_LEFT=$((LIST_LEFT + BASH_REMATCH[3])) SEL_TOP=$((LIST_TOP + BASH_REMATCH[4]))
SEL_RIGHT=$((SEL_LEFT + BASH_REMATCH[1])) SEL_BOTTOM=$((SEL_TOP + BASH_REMATCH[2]))
rw_keys shift+F10
corner=""
menu_open() { corner=$(open_menu_corner); [ -n "$corner" ]; }
rw_within 10 menu_open || true
read -r MENU_X MENU_Y <<<"$corner"
beside=no
[ -n "$corner" ] && [ "$MENU_X" -ge "$SEL_LEFT" ] && [ "$MENU_X" -lt "$SEL_RIGHT" ] && [ "$MENU_Y" -ge "$SEL_TOP" ] &&
  [ "$MENU_Y" -le "$SEL_BOTTOM" ] && beside=yes
check_eq "Shift+F10's menu opens at the selected \"Sad\" ($SEL_LEFT,$SEL_TOP-$SEL_RIGHT,$SEL_BOTTOM; menu at ${corner:-none})" \
  yes "$beside"
rw_screenshot palette-menu >/dev/null
rw_keys Escape
rw_screenshot palette >/dev/null
rw_quit_from_menu
check_eq "quitting from the main menu ends the program with exit code 0" 0 "$(rw_wait_exit)"
