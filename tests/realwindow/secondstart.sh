#!/usr/bin/env bash
# Starting Grinlet while it runs, from its own file, from a copy in another folder and from a renamed copy beside it
# ("Grinlet (1).exe", as a browser saves a second download): the second start ends at once with exit code 0 and
# makes no window, no icon and no box and writes no placement file; the running one shows its window (restored from
# the tray) and still copies; at the end the placement file holds the running one's place. The other way round, a
# renamed copy running ("grinlet-0.02.exe") is found by a start of Grinlet.exe.
# A start that ends at once with exit code 0 is what this test looks for in the second start, and a wrong
# "already running" decision in the first: no start here is ever repeated (see rw_start).
RW_START_ONCE=1
source "$(dirname "$0")/lib.sh"

placement_file() { printf '%s\r\n' '// Grinlet Init File  (Grinlet.ini)' '' "Left=$1" "Top=$2" Width=120 Height=300; }
INI="$RW_DIR/Grinlet.ini"
placement_file 300 200 >"$INI"
# The copy elsewhere has a place of its own, which it would take and write back, were it to run.
OTHER="$RW_DIR/other"
mkdir -p "$OTHER"
cp "$RW_DIR/Grinlet.exe" "$OTHER/Grinlet.exe"
placement_file 500 100 >"$OTHER/Grinlet.ini"
rw_build_helper trayicons

palettes() { xdotool search --onlyvisible --name '^Grinlet$' 2>/dev/null | wc -l; }
tray_icons() { rw_wine "$RW_DIR/trayicons.exe" | tr -d '\r'; }
geometry() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$RW_WINDOW")"
  echo "$X $Y $WIDTH $HEIGHT"
}
as_written() { md5sum <"$1"; stat -c %y "$1"; }  # FILE

click_at() {  # x y [button] [repeat]
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool click --repeat "${4:-1}" --delay 120 "${3:-1}"; sleep 0.8
}

# Starts the program at this path while the first runs; prints its exit code once it has ended,
# or "still running" when it has not ended within 20 s (a few seconds, and a cold wine under emulation).
second_start() {  # PATH
  local exit_file="$RW_DIR.second"
  rm -f "$exit_file"
  (cd "$(dirname "$1")" && rw_wine "$1"; echo $? >"$exit_file") &
  local pid=$!
  for _ in $(seq 80); do
    [ -s "$exit_file" ] && break
    sleep 0.25
  done
  if [ -s "$exit_file" ]; then
    cat "$exit_file"
  else
    pkill -P "$pid" 2>/dev/null || true
    echo "still running"
  fi
  rm -f "$exit_file"
}

rw_start
rw_wait_tray >/dev/null || fail "the tray window did not appear"
check_eq "the first start shows one palette" 1 "$(palettes)"
check_eq "and one icon in the tray" 1 "$(tray_icons)"
written=$(as_written "$INI")
written_other=$(as_written "$OTHER/Grinlet.ini")

check_eq "a second start of the same file ends with exit code 0" 0 "$(second_start "$RW_DIR/Grinlet.exe")"
sleep "$RW_SETTLE"
check_eq "still one palette" 1 "$(palettes)"
check_eq "still one icon in the tray" 1 "$(tray_icons)"
check_eq "the placement file is untouched" "$written" "$(as_written "$INI")"

# The first still copies: "Smile", the first emoticon, with Enter (the copy happens as the key comes up).
rw_focus
rw_keys Home
xdotool keydown Return; sleep 0.5; xdotool keyup Return
check_eq "the first copy still copies" ":-) " "$(rw_until ":-) " rw_clipboard)"

# Hidden in the tray, the first is shown again by a start of another copy of the program.
eval "$(xdotool getwindowgeometry --shell "$RW_WINDOW")"
click_at $((X + WIDTH - 50)) $((Y + 12))   # its minimise box
check_eq "minimised, the first leaves no palette" 0 "$(rw_until 0 palettes)"
check_eq "a start of a copy in another folder ends with exit code 0" 0 "$(second_start "$OTHER/Grinlet.exe")"
check_eq "the first's palette is shown again" 1 "$(rw_until 1 palettes)"
RW_WINDOW=$(rw_wait_window '^Grinlet$')
check_eq "restored where it was, at its size" "300 200 120 300" "$(geometry)"
check_eq "still one icon in the tray" 1 "$(tray_icons)"
check_eq "the placement file beside the second start is untouched" "$written_other" "$(as_written "$OTHER/Grinlet.ini")"
rw_screenshot second-start >/dev/null

# A renamed copy beside it, which shares its placement file: hidden in the tray again, the first is shown again.
cp "$RW_DIR/Grinlet.exe" "$RW_DIR/Grinlet (1).exe"
eval "$(xdotool getwindowgeometry --shell "$RW_WINDOW")"
click_at $((X + WIDTH - 50)) $((Y + 12))
check_eq "minimised again, the first leaves no palette" 0 "$(rw_until 0 palettes)"
check_eq "a start of the renamed copy Grinlet (1).exe ends with exit code 0" 0 "$(second_start "$RW_DIR/Grinlet (1).exe")"
check_eq "the first's palette is shown again for the renamed copy" 1 "$(rw_until 1 palettes)"
RW_WINDOW=$(rw_wait_window '^Grinlet$')
check_eq "still one icon in the tray after the renamed copy" 1 "$(tray_icons)"
check_eq "the renamed copy left the placement file untouched" "$written" "$(as_written "$INI")"

rw_quit_from_menu
check_eq "the first ends with exit code 0" 0 "$(rw_wait_exit)"
check_eq "the placement file holds the first copy's place" "$(placement_file 300 200 | od -An -c)" "$(od -An -c "$INI")"
check_eq "the other one's file is as it was" "$written_other" "$(as_written "$OTHER/Grinlet.ini")"

# The other way round: a renamed copy runs, and Grinlet.exe is started beside it.
mv "$RW_DIR/Grinlet (1).exe" "$RW_DIR/grinlet-0.02.exe"
RW_PROGRAM="$RW_DIR/grinlet-0.02.exe" rw_start
check_eq "the renamed copy shows one palette" 1 "$(palettes)"
written=$(as_written "$INI")
check_eq "a start of Grinlet.exe beside the renamed copy ends with exit code 0" 0 "$(second_start "$RW_DIR/Grinlet.exe")"
sleep "$RW_SETTLE"
check_eq "still the renamed copy's one palette" 1 "$(palettes)"
check_eq "still one icon in the tray beside the renamed copy" 1 "$(tray_icons)"
check_eq "Grinlet.exe left the placement file untouched" "$written" "$(as_written "$INI")"
rw_quit_from_menu
check_eq "the renamed copy ends with exit code 0" 0 "$(rw_wait_exit)"
