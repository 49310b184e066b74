#!/usr/bin/env bash
# The about box opened from the main menu with the keyboard, read back and closed with Enter;
# then F1 in the palette, which asks the help viewer for the help file beside the program.
source "$(dirname "$0")/lib.sh"

# A small Windows helper that reads an open message box's owner and texts.
rw_build_helper boxtext
box_texts() { rw_wine "$RW_DIR/boxtext.exe" "$1"; }

# Waits until a message box with this title is open; prints its owner and texts.
wait_box() {
  local texts
  for _ in $(seq 40); do
    texts=$(box_texts "$1") && { printf '%s' "$texts"; return 0; }
    sleep 0.25
  done
  return 1
}

rw_start
rw_focus
rw_keys shift+F10   # the palette's context menu: the main menu
rw_keys a           # "バージョン情報(&A)..."
texts=$(wait_box Grinlet) || fail "the about box did not open"
rw_screenshot about >/dev/null
expected=$(printf 'owner: TGrinletForm disabled\nOK\n--\n<< Grinlet >> ver.0.02 \n\nMSN Messenger 用、絵文字入力補助ソフトです。(笑)\n\n個人の責任で使用して下さい。\n\n\t\t\tGrinlet (c) 2026\n--')
check_eq "the about box: owned by the disabled main window, its OK button and exact text" "$expected" "$texts"

rw_keys Return
box_texts Grinlet >/dev/null && fail "Enter did not close the about box"
check_eq "Enter closes the about box, leaving only the main window" 1 \
  "$(xdotool search --onlyvisible --name '^Grinlet$' | wc -l)"

rw_focus
rw_keys Down Down Return
check_eq "the palette carries on: Enter copies \"Smile D\"" ":-D " "$(rw_clipboard)"

# No help file is shipped: the help viewer itself says it cannot find the one beside the program.
rw_keys F1
texts=$(wait_box ERROR) || fail "F1 did not reach the help viewer"
case "$texts" in
  *"$(rw_wine winepath -w "$RW_DIR/Grinlet.hlp")"*) echo "ok: F1 asks the help viewer for Grinlet.hlp beside the program" ;;
  *) fail "the help viewer was not asked for the file beside the program: $texts" ;;
esac
rw_keys n            # the viewer's "find it yourself?": no
box_texts ERROR >/dev/null && fail "the help viewer's question did not close"

# The viewer is another program: as a user would, click the palette's caption to bring it back.
eval "$(xdotool getwindowgeometry --shell "$RW_WINDOW")"
xdotool mousemove $((X + 40)) $((Y + 8)) click 1
sleep 0.4

rw_quit_from_menu
check_eq "quitting from the main menu ends the program with exit code 0" 0 "$(rw_wait_exit)"
