#!/usr/bin/env bash
# A start that finds Grinlet's single-instance name taken by something that does not answer as Grinlet does (a
# stand-in program: a copy that hangs, or another program that holds the name) tells the user so in an error box
# titled "Grinlet", ends with exit code 0 when it is closed, and leaves the placement file untouched. The stand-in
# holds the name with no window, then with a window of Grinlet's class that answers as Grinlet does, though its
# program is no Grinlet.exe. (A start beside a running Grinlet: secondstart.sh.)
# A start that ends with exit code 0 is the outcome looked for: no start here is ever repeated (see rw_start).
RW_START_ONCE=1
source "$(dirname "$0")/lib.sh"

INI="$RW_DIR/Grinlet.ini"
printf '%s\r\n' '// Grinlet Init File  (Grinlet.ini)' '' Left=300 Top=200 Width=120 Height=300 >"$INI"
as_written() { md5sum <"$INI"; stat -c %y "$INI"; }
written=$(as_written)
rw_build_helper standin
RELEASE="$RW_DIR/release-standin"
STANDIN_PID=""
rw_on_exit '[ -z "$STANDIN_PID" ] || { touch "$RELEASE"; wait "$STANDIN_PID" 2>/dev/null; }'

# The error box, or the start's end without one (which fails the test).
box_or_end() {
  rw_box_open Grinlet && return 0
  [ ! -s "$RW_EXIT" ] || fail "$what: Grinlet ended with exit code $(cat "$RW_EXIT") and showed no box"
  return 1
}

for variant in "" answering; do
  what="a stand-in with no window"
  [ -z "$variant" ] || what="a stand-in with a window that answers"
  rm -f "$RELEASE" "$RW_DIR/standin.out"
  rw_wine "$RW_DIR/standin.exe" "$(rw_wine winepath -w "$RELEASE" | tr -d '\r')" $variant >"$RW_DIR/standin.out" 2>&1 &
  STANDIN_PID=$!
  rw_within 30 grep -q held "$RW_DIR/standin.out" || fail "$what: the stand-in could not hold the name: $(cat "$RW_DIR/standin.out")"

  rw_background "$RW_DIR" "$RW_EXIT" "$RW_DIR/Grinlet.exe"
  RW_PID=$RW_BG_PID
  # Grinlet waits 10 s for the running copy to answer before it gives up (longer under emulation, as it starts).
  rw_within 60 box_or_end || fail "$what: no error box within 60 s"
  texts=$RW_BOX
  rw_screenshot "standin${variant:+-$variant}" >/dev/null
  check_eq "$what: the error box, owned by no window, its OK button and its text" \
    "$(printf 'owner: none\nOK\n--\n起動中の Grinlet が応答しません.\n--')" "$texts"
  check_eq "$what: no palette beside the box" 1 "$(xdotool search --onlyvisible --name '^Grinlet$' | wc -l)"
  box=$(xdotool search --onlyvisible --name '^Grinlet$' | head -n 1)
  rw_focus "$box"
  rw_keys Return
  check_eq "$what: closed, the start ends with exit code 0" 0 "$(rw_wait_exit)"
  check_eq "$what: the placement file is untouched" "$written" "$(as_written)"

  touch "$RELEASE"
  wait "$STANDIN_PID" || fail "$what: the stand-in failed"
  STANDIN_PID=""
done
