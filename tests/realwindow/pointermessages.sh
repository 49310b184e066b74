#!/usr/bin/env bash
# Another program sends Grinlet's window WM_DPICHANGED with a value of its own where the system puts a pointer to the
# suggested rectangle (a wild one, none, an address in its own memory): Grinlet reads none of them, faults nowhere
# (Wine logs a fault swallowed at a window procedure as "err:seh"), keeps its size and place and still works. The
# system's own WM_DPICHANGED, sent by the program's own thread, still moves the window (dpi.sh and the Windows-side DPI
# tests).
source "$(dirname "$0")/lib.sh"

rw_build_helper sendpointer
printf '%s\r\n' '// Grinlet Init File  (Grinlet.ini)' '' Left=300 Top=200 Width=120 Height=300 >"$RW_DIR/Grinlet.ini"
# Wine's report of a fault at a window procedure, and only that, on the program's standard error.
ERRORS="$RW_DIR/grinlet.err"
wine_before=("${RW_WINE[@]}")
RW_WINE=(bash -c 'WINEDEBUG=-all,err+seh exec "$@" 2>>"$0"' "$ERRORS" "${wine_before[@]}")
rw_start
RW_WINE=("${wine_before[@]}")
before=$(rw_geometry)
for kind in WILD ZERO OWN; do
  check_eq "$kind: the program answers" answered "$(rw_wine "$RW_DIR/sendpointer.exe" 192 "$kind" | tr -d '\r')"
  sleep "$RW_SETTLE"
  check_eq "$kind: size and place unchanged" "$before" "$(rw_geometry)"
  check_eq "$kind: no fault in the program" "" "$(grep -a 'err:seh' "$ERRORS")"
done
rw_focus
rw_keys Home
xdotool keydown Return; sleep 0.5; xdotool keyup Return
check_eq "still copies" ":-) " "$(rw_until ":-) " rw_clipboard)"
rw_quit_from_menu
check_eq "ends with exit code 0" 0 "$(rw_wait_exit)"
