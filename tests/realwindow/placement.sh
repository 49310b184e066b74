#!/usr/bin/env bash
# The placement file across real runs: move and resize the window with the mouse, quit, read the
# file, start again where it was; a file from another screen; a read-only file kept at quit.
source "$(dirname "$0")/lib.sh"

INI="$RW_DIR/Grinlet.ini"

quit_with_alt_f4() {
  rw_focus
  rw_keys alt+F4
}

crlf_file() { printf '%s\r\n' "$@"; }

# First run: no file yet.
rw_start
check_eq "a first run opens at the top left, 120 x 300" "0 0 120 300" "$(rw_geometry)"
# The title bar by its text, 200 right and 160 down (Wine 10's caption buttons reach 60 pixels from its left).
rw_drag 30 10 230 170
rw_drag 318 458 378 558            # the bottom right corner, 60 wider and 100 taller
check_eq "the window was moved and resized" "200 160 180 400" "$(rw_geometry)"
quit_with_alt_f4
check_eq "closing the window ends the program with exit code 0" 0 "$(rw_wait_exit)"
check_eq "the file holds the six lines, CR LF after each" \
  "$(crlf_file '// Grinlet Init File  (Grinlet.ini)' '' Left=200 Top=160 Width=180 Height=400 | od -An -c)" \
  "$(od -An -c "$INI")"

# Second run: where the first one ended.
rw_start
check_eq "the next run opens where the last one ended" "200 160 180 400" "$(rw_geometry)"
quit_with_alt_f4
check_eq "second run's exit code" 0 "$(rw_wait_exit)"

# A file written on a machine with a larger screen: the window comes onto this one, same size.
crlf_file Left=3000 Top=2000 Width=150 Height=330 >"$INI"
rw_start
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
check_eq "a window no screen shows comes onto the screen's corner" \
  "$((screen_w - 150)) $((screen_h - 330)) 150 330" "$(rw_geometry)"
rw_screenshot placement >/dev/null

# A read-only file: quitting reports that it cannot be written, keeps it, and still ends normally.
crlf_file Left=10 Top=20 >"$INI"
chmod a-w "$INI"   # what wine shows as the read-only attribute
before=$(od -An -c "$INI")
quit_with_alt_f4
box=""
error_box() { box=$(xdotool search --onlyvisible --name '^Grinlet$' 2>/dev/null | grep -v "^$RW_WINDOW\$" | head -n 1) && [ -n "$box" ]; }
rw_within 10 error_box || fail "no error box appeared when the file could not be replaced"
echo "ok: the error box appeared"
rw_screenshot placement-readonly >/dev/null
rw_focus "$box"
rw_keys Return
check_eq "after the error box the program ends with exit code 0" 0 "$(rw_wait_exit)"
check_eq "the read-only file is unchanged" "$before" "$(od -An -c "$INI")"
left=$(cd "$RW_DIR" && ls -d Grinlet.ini.* 2>/dev/null || true)
[ -z "$left" ] || fail "the temporary file was left behind: $left"
echo "ok: no temporary file left behind"
