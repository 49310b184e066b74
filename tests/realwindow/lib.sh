# Shared steps of the real-window tests: start the built Grinlet.exe under wine on the test
# display, find its window, drive it with xdotool, read the X clipboard, check how it ended.
# Source it from a test script; it expects DISPLAY and WINEPREFIX (./grinlet.sh test sets both).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
EXE="$ROOT/build/win64/Grinlet.exe"
SHOTS="$ROOT/build/screenshots"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ja_JP.UTF-8
mkdir -p "$SHOTS"

# A private folder holding a copy of the program, so that its Grinlet.ini is the test's own.
RW_DIR=$(mktemp -d /tmp/grinlet-rw.XXXXXX)
cp "$EXE" "$RW_DIR/Grinlet.exe"
RW_PID=""
trap 'rw_cleanup' EXIT

rw_cleanup() {
  [ -n "$RW_PID" ] && kill "$RW_PID" 2>/dev/null || true
  rm -rf "$RW_DIR"
}

fail() {
  echo "FAIL: $*" >&2
  rw_screenshot "failure-$(basename "$0" .sh)" >/dev/null 2>&1 || true
  exit 1
}

check_eq() {  # description, expected, actual
  [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
  echo "ok: $1"
}

# Starts the program (extra arguments go to wine's start when given, e.g. "/min") and waits for its window.
rw_start() {
  (cd "$RW_DIR" && exec wine Grinlet.exe) &
  RW_PID=$!
  RW_WINDOW=$(rw_wait_window '^Grinlet$') || fail "the program's window did not appear"
}

# Waits for a window whose title matches; prints its id.
rw_wait_window() {
  local id
  for _ in $(seq 120); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.25
  done
  return 1
}

rw_focus() { xdotool windowfocus --sync "${1:-$RW_WINDOW}" 2>/dev/null || true; sleep 0.3; }

rw_keys() { xdotool key --delay 80 "$@"; sleep 0.4; }

rw_clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }

rw_screenshot() {  # name
  import -window root "$SHOTS/$1.png"
  echo "$SHOTS/$1.png"
}

# Waits for the program to end; prints its exit code.
rw_wait_exit() {
  local code=0
  for _ in $(seq 80); do
    kill -0 "$RW_PID" 2>/dev/null || break
    sleep 0.25
  done
  kill -0 "$RW_PID" 2>/dev/null && fail "the program did not end"
  wait "$RW_PID" || code=$?
  RW_PID=""
  echo "$code"
}

# Quits through the main menu: the context menu of the focused palette, then its exit item.
rw_quit_from_menu() {
  rw_focus
  rw_keys shift+F10
  rw_keys x
}
