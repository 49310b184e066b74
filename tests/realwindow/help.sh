#!/usr/bin/env bash
# The usage help: F1 in the palette opens Grinlet.hlp from beside the program in the help viewer,
# at its contents, with no error message; a click on a jump opens that topic; after a restart
# from another current directory, F1 opens the same file again. A winhlp32.exe of the test's own lies
# beside Grinlet.exe and in that current directory, as a download might leave one: F1 never starts it. The prefix reports Windows 7 to the
# program, where the help viewer is the usage help (Windows 10 hands the page to the browser instead:
# help-folders.sh).
source "$(dirname "$0")/lib.sh"

cp "$(dirname "$EXE")/Grinlet.hlp" "$RW_DIR/Grinlet.hlp" || fail "the build has no Grinlet.hlp beside Grinlet.exe"
rw_on_exit 'rw_close_viewer; rw_windows_version'
rw_windows_version win7
rw_build_helper planted
mkdir -p "$RW_DIR/elsewhere"
for folder in "$RW_DIR" "$RW_DIR/elsewhere"; do cp "$RW_DIR/planted.exe" "$folder/winhlp32.exe"; done

# Waits until the viewer shows a topic whose first line is $1; prints the viewer's caption and texts.
# Up to 60 s: each look starts helptext.exe, which takes seconds under emulation.
wait_topic() {
  rw_within 60 topic_shown "$1" || return 1
  printf '%s' "$TOPIC"
}
topic_shown() { TOPIC=$(rw_viewer text) && [ "$(printf '%s\n' "$TOPIC" | sed -n 2p)" = "$1" ]; }

# The palette stays clear of the viewer, which opens at the top left of the screen.
printf '// Grinlet Init File  (Grinlet.ini)\r\n\r\nLeft=820\r\nTop=420\r\nWidth=120\r\nHeight=300\r\n' \
  > "$RW_DIR/Grinlet.ini"

expected_contents=$(cat <<'TEXT'
Grinlet Help
Copy and paste an emoticon
The notification area icon
All emoticons and their codes
Window placement and Grinlet.ini
Keys
Grinlet は、MSN Messenger などのチャットに絵文字のコードを入力するための小さなツールです。23 個の絵文字を絵と名前で並べ、選んだ絵文字のコードをクリップボードにコピーします。あとはチャットの入力欄に貼り付けるだけです。
上の項目をクリックすると、その説明が開きます。[概要] ボタンでこのページに戻ります。
--
TEXT
)

check_contents() {  # what to call this opening
  local texts
  texts=$(wait_topic "Grinlet Help") || fail "$1: the help viewer did not show the contents"
  check_eq "$1: the viewer's caption is the help file's title" "caption: Grinlet ヘルプ" \
    "$(printf '%s\n' "$texts" | head -n 1)"
  check_eq "$1: the contents topic's text" "$expected_contents" "$(printf '%s\n' "$texts" | tail -n +2)"
  check_eq "$1: no error message" "" "$(rw_viewer boxes)"
  local planted
  for planted in "$RW_DIR/winhlp32.exe" "$RW_DIR/elsewhere/winhlp32.exe"; do
    [ ! -e "$planted.ran" ] || fail "$1: F1 started $planted"
  done
  echo "ok: $1: neither winhlp32.exe planted beside the program nor in the current directory ran"
}

rw_start
rw_press_f1
check_contents "F1"
rw_screenshot help-contents >/dev/null

# Click the jump to the keys, as a user would.
point=$(rw_viewer where "Keys") || fail "the contents show no jump to the keys"
xdotool mousemove $point click 1
texts=$(wait_topic "キー操作") || fail "the jump did not open the keys topic: $(rw_viewer text)"
check_eq "the jump opens the keys topic" "Grinlet のウィンドウでは、次のキーが使えます。
↑、↓: 絵文字を選びます。
Enter: 選んだ絵文字のコードをコピーします。
F1: このヘルプを開きます。" "$(printf '%s\n' "$texts" | sed -n 3,6p)"
rw_screenshot help-keys >/dev/null

rw_close_viewer
rw_quit_from_menu
check_eq "the program ends with exit code 0" 0 "$(rw_wait_exit)"

# Started again from another current directory, which holds no help file, the program still
# opens the one beside itself.
rw_start "$RW_DIR/elsewhere"
rw_press_f1
check_contents "F1 with another current directory"

rw_close_viewer
rw_quit_from_menu
check_eq "the program ends with exit code 0 the second time" 0 "$(rw_wait_exit)"
