#!/usr/bin/env bash
# The usage help from folders a new user may put the program in: one named "Café" and one whose
# path is longer than 260 characters. With the prefix set to Windows 10 for Grinlet, F1 hands the
# browser (a recording script in place of one) the page beside the program, and neither a help
# viewer nor an error box appears; set to Windows 7, F1 opens the help viewer at the contents of
# the file beside the program.
# Every prefix setting changed here is put back at the end: the other scripts share the prefix.
source "$(dirname "$0")/lib.sh"


# The prefix's settings as they were, to put back.
BROWSER_KEY='HKCU\Software\Wine\WineBrowser'
saved_browsers=$(rw_wine reg query "$BROWSER_KEY" /v Browsers 2>/dev/null | tr -d '\r' |
  sed -n 's/^ *Browsers *REG_SZ *//p' || true)
# A prefix made without mshtml (as the tests make theirs) has no association for .html; the
# one that wine's own set-up registers is added for the time of this script.
HTML_KEY='HKCR\.html'
html_added=""
if ! rw_wine reg query "$HTML_KEY" >/dev/null 2>&1; then
  rw_wine reg add "$HTML_KEY" /ve /d htmlfile /f >/dev/null || fail "cannot associate .html with the browser"
  html_added=yes
fi
restore_prefix() {
  rw_windows_version
  [ -z "$html_added" ] || rw_wine reg delete "$HTML_KEY" /f >/dev/null 2>&1 || true
  if [ -n "$saved_browsers" ]; then
    rw_wine reg add "$BROWSER_KEY" /v Browsers /d "$saved_browsers" /f >/dev/null 2>&1 || true
  else
    rw_wine reg delete "$BROWSER_KEY" /v Browsers /f >/dev/null 2>&1 || true
  fi
}
rw_on_exit 'rw_close_viewer; restore_prefix'

# The browser: a script that writes down what it was given.
RECORD="$RW_DIR/browser.txt"
cat >"$RW_DIR/browser.sh" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >"$RECORD.partial" && mv "$RECORD.partial" "$RECORD"
SCRIPT
chmod +x "$RW_DIR/browser.sh"
rw_wine reg add "$BROWSER_KEY" /v Browsers /d "$RW_DIR/browser.sh" /f >/dev/null || fail "cannot set the browser"

# The folders, each with the program and its help beside it.
long="$RW_DIR" windows_length=$(rw_wine winepath -w "$RW_DIR" | tr -d '\r\n' | wc -c)
[ "$windows_length" -gt 0 ] || fail "winepath gives no Windows path for $RW_DIR"
while [ "$windows_length" -le 270 ]; do
  long="$long/Grinlet-$(printf 'long-folder-%.0s' 1 2 3 4)"
  windows_length=$((windows_length + 57))
done
folders=("$RW_DIR/Café" "$long")
for folder in "${folders[@]}"; do
  mkdir -p "$folder"
  for file in Grinlet.exe Grinlet.hlp Grinlet.html; do
    cp "$(dirname "$EXE")/$file" "$folder/$file" || fail "the build has no $file beside Grinlet.exe"
  done
  # The palette stays clear of the viewer, which opens at the top left of the screen.
  printf '// Grinlet Init File  (Grinlet.ini)\r\n\r\nLeft=820\r\nTop=420\r\nWidth=120\r\nHeight=300\r\n' \
    >"$folder/Grinlet.ini"
done

# The file the browser was handed: its path, or a file: URL decoded to one.
recorded_page() {
  python3 -c 'import sys, urllib.parse
given = open(sys.argv[1], encoding="utf-8").read().strip()
print(urllib.parse.unquote(given[len("file://"):]) if given.startswith("file://") else given)' "$RECORD"
}

wait_record() { rw_within 15 test -s "$RECORD"; }

# Grinlet started as this Windows version, the browser's record cleared, and F1 pressed in the palette.
start_and_press_f1() {  # VERSION
  rw_windows_version "$1"
  rm -f "$RECORD"
  rw_start
  rw_press_f1
}

for folder in "${folders[@]}"; do
  name="the folder '$(basename "$folder")'"
  [ "$folder" = "$long" ] && name="a path of $((windows_length + 12)) characters"  # "\\Grinlet.exe"
  RW_PROGRAM="$folder/Grinlet.exe"

  # Windows 10: the page in the browser.
  start_and_press_f1 win10
  wait_record || fail "$name, Windows 10: F1 started no browser"
  check_eq "$name, Windows 10: F1 hands the browser the page beside the program" \
    "$(realpath "$folder/Grinlet.html")" "$(realpath -m "$(recorded_page)")"
  rw_viewer text >/dev/null && fail "$name, Windows 10: a help viewer is open"
  echo "ok: $name, Windows 10: no help viewer"
  rw_no_box Grinlet || fail "$name, Windows 10: an error box is open: $(rw_box_texts Grinlet)"
  echo "ok: $name, Windows 10: no error box"
  rw_screenshot "help-page-$([ "$folder" = "$long" ] && echo long || echo cafe)" >/dev/null
  rw_quit_from_menu
  check_eq "$name, Windows 10: the program ends with exit code 0" 0 "$(rw_wait_exit)"

  # Windows 7: the help viewer.
  start_and_press_f1 win7
  # Up to 60 s: each look starts helptext.exe, which takes seconds under emulation.
  contents_shown() { texts=$(rw_viewer text) && [ "$(printf '%s\n' "$texts" | sed -n 2p)" = "Grinlet Help" ]; }
  texts=""
  rw_within 60 contents_shown || true
  check_eq "$name, Windows 7: F1 opens the viewer at the contents" "Grinlet Help" \
    "$(printf '%s\n' "$texts" | sed -n 2p)"
  check_eq "$name, Windows 7: the viewer reports no error" "" "$(rw_viewer boxes)"
  check_eq "$name, Windows 7: no browser" "no" "$([ -e "$RECORD" ] && echo yes || echo no)"
  rw_screenshot "help-viewer-$([ "$folder" = "$long" ] && echo long || echo cafe)" >/dev/null
  rw_close_viewer
  rw_quit_from_menu
  check_eq "$name, Windows 7: the program ends with exit code 0" 0 "$(rw_wait_exit)"
  check_eq "$name: Grinlet.ini was saved there" "Left=820" "$(sed -n 3p "$folder/Grinlet.ini" | tr -d '\r')"
done
