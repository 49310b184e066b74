#!/usr/bin/env bash
# Prints what the notification area sends a tray icon for a left click, a right click and a double click, under the
# host's Wine 8: in Wine's own tray window (no window manager) and in icewm's panel, for the oldest callback version
# and version 4. The sequences in tests/host/tray_input_test.cpp are held against this.
#   bash tools/traytrace/trace.sh     (after ./grinlet.sh build, which installs wine, Xvfb, xdotool and icewm)
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
source tests/xvfb.sh
out="$ROOT/build/traytrace"
mkdir -p "$out"
x86_64-w64-mingw32-g++ -std=c++20 -O1 -municode -static -o "$out/traytrace.exe" tools/traytrace/traytrace.cpp
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX="$out/prefix"

# Where the icon is: without a window manager, just inside the left edge of Wine's tray window, below its caption;
# docked in a panel, a small window of its own (both belong to Wine's explorer.exe).
icon_place() {
  local w X Y WIDTH HEIGHT SCREEN WINDOW
  for w in $(xdotool search --onlyvisible --classname '^explorer\.exe$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$WIDTH" -le 64 ]; then echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"; return 0; fi
    echo "$((X + 13)) $((Y + HEIGHT - 14))"; return 0
  done
  return 1
}

trace() {  # SHELL VERSION
  wine "$out/traytrace.exe" "$2" 25 >"$out/trace.txt" &
  local pid=$! place=""
  for _ in $(seq 100); do grep -q ready "$out/trace.txt" 2>/dev/null && place=$(icon_place) && break; sleep 0.2; done
  [ -n "$place" ] || { echo "no tray icon"; kill $pid; return 1; }
  sleep 1
  # shellcheck disable=SC2086
  xdotool mousemove $place; sleep 1
  echo "== $1, version $2"
  local click seen
  for click in "left click:click 1" "right click:click 3" "double click:click --repeat 2 --delay 120 1"; do
    seen=$(wc -l <"$out/trace.txt")
    # shellcheck disable=SC2086
    xdotool ${click#*:}; sleep 2
    echo "-- ${click%%:*}"
    tail -n +$((seen + 1)) "$out/trace.txt"
  done
  wait $pid || true
}

start_xvfb 800x600
trap 'wineserver -k 2>/dev/null || true; kill $XVFB_PID 2>/dev/null || true' EXIT
wineboot -i >/dev/null 2>&1 || true
trace "Wine's tray window" 0
trace "Wine's tray window" 4
wineserver -k 2>/dev/null || true
icewm >/dev/null 2>&1 &
sleep 3
trace "icewm's panel" 0
trace "icewm's panel" 4
