#!/usr/bin/env bash
# The one door for repeats (tests/retry.sh), through the wrapper that runs every test (tests/run-test), against a
# stand-in for the emulated Wine (tests/host/standin): a repeat only after the probe showed the wine server gone or not
# answering, only on an emulated target, logged; never for a program that hung while its server answers, wherever it
# stopped; never for a test that failed otherwise; never for a start that ended with exit code 0 while a Grinlet window
# was there; and the closing check that fails a repeat without the probe's failure before it.
set -uo pipefail
source "$(dirname "$0")/standin/fixture.sh"

# A Windows-side test. Each row: the target, what the server does, what the program runs do, then the exit status
# expected (0 or "failed"), how many program runs, and what build/retries.log gets (the first word of each line).
while read -r target server attempts status runs logged_as what; do
  # shellcheck disable=SC2086
  stand_in "$server" ${attempts//,/ }
  got=0
  "$ROOT/tests/run-test" "$work/$target.sh" win.stand-in program "$work/stand-in_test.exe" >"$work/out" 2>&1 || got=failed
  check "$what: exit" "$status" "$got"
  check "$what: program runs" "$runs" "$(program_runs)"
  check "$what: the retries log" "${logged_as//,/ }" "$(logged_kinds)"
done <<'ROWS'
emulated answering     hang              failed 1 -            hangs before its first line, server answering: fails, not repeated
emulated not-answering hang,pass         0      2 probe,repeat hangs before its first line, server not answering: run once more, logged
emulated not-answering hang,hang         failed 2 probe,repeat hangs again after the repeat: fails, no third run
emulated answering     hang-after-start  failed 1 -            hangs after its first test started, server answering: fails, not repeated
emulated answering     pass              0      1 -            passes: run once
emulated answering     gone-hang,pass    0      2 probe,repeat hangs after its wine server went away, a new program answering: run once more, logged
emulated not-answering exit1,pass        failed 1 probe,ended  fails at once, server not answering: a failure, never run again (its server ended)
native   not-answering hang,pass         failed 1 -            hangs on a Wine that is not emulated, server not answering: not repeated
ROWS
stand_in not-answering hang pass
"$ROOT/tests/run-test" "$NATIVE" win.stand-in program "$work/stand-in_test.exe" >"$work/out" 2>&1
check "a Wine that is not emulated: the failure says what the probe found" yes \
  "$(said "and the wine server did not answer a new program within 5 s; not repeated")"

# A real-window start (rw_start, tests/realwindow/lib.sh) in a script, run by the wrapper. One that ended with exit
# code 0 while a Grinlet window was there is never repeated, even with the server not answering.
cat >"$work/start.sh" <<SCRIPT
source "$ROOT/tests/realwindow/lib.sh"
rw_start
SCRIPT
while read -r server attempts status runs logged_as what; do
  # shellcheck disable=SC2086
  stand_in "$server" ${attempts//,/ }
  got=0
  RW_EXE="$work/Grinlet.exe" "$ROOT/tests/run-test" "$EMULATED" rw.start script "$work/start.sh" >"$work/out" 2>&1 ||
    got=failed
  check "$what: exit" "$status" "$got"
  check "$what: program runs" "$runs" "$(program_runs)"
  check "$what: the retries log" "${logged_as//,/ }" "$(logged_kinds)"
  case "$attempts" in
    exit0-window*) check "$what: says why" yes "$(said 'while a Grinlet window or another Grinlet process was there')" ;;
  esac
done <<'ROWS'
not-answering exit0-window,exit0 failed 1 probe,ended  a start that ended with exit code 0 while a Grinlet window was there: fails, not repeated (its server ended)
not-answering exit0,exit0        failed 2 probe,repeat a start that ended with exit code 0 with no Grinlet there, server not answering: once more
not-answering exit1,exit1        failed 2 probe,repeat a start that ended with exit code 1 with no Grinlet there, server not answering: once more
answering     exit1              failed 1 -            a start that ended with exit code 1, server answering: fails, not repeated
ROWS

# The wait for the prefix's server after a test.
while read -r server status lines what; do
  stand_in "$server"
  got=0
  (load_target "$EMULATED" && source "$ROOT/tests/retry.sh" && retry_server_ends "$WINEPREFIX" 3 "a test's end") \
    >"$work/out" 2>&1 || got=failed
  check "$what: exit" "$status" "$got"
  check "$what: lines in the retries log" "$lines" "$(logged)"
  [ "$lines" = 0 ] || check "$what: the probe's failure before the end" "probe ended" \
    "$(cut -d' ' -f1 "$GRINLET_RETRY_LOG" | tr '\n' ' ' | sed 's/ $//')"
  check "$what: the server was ended" "$([ "$server" = answering ] && echo no || echo yes)" \
    "$(grep -qx 'wineserver -k' "$STANDIN_DIR/runs" && echo yes || echo no)"
done <<'ROWS'
answering     0      0 the server ends after the test: nothing more
not-answering 0      2 the server neither ends nor answers: the emulation's fault, ended and logged
programs-left failed 0 the server answers but does not end, a program of the test still running: fails
ROWS

# A real-window script that the wrapper stops at its limit: run once more only when the server does not answer. The
# stand-in script hangs at its first run and passes at its second.
cat >"$work/hangs-once.sh" <<'SCRIPT'
[ -e "$STANDIN_DIR/hung" ] && { echo "ok: the second run"; exit 0; }
touch "$STANDIN_DIR/hung"
exec sleep 1000
SCRIPT
while read -r server status lines what; do
  stand_in "$server"
  got=0
  "$ROOT/tests/run-test" "$EMULATED" rw.hangs-once script "$work/hangs-once.sh" >"$work/out" 2>&1 || got=failed
  check "$what: exit" "$status" "$got"
  check "$what: lines in the retries log" "$lines" "$(logged)"
  check "$what: says it stopped the script" yes "$(said 'rw.hangs-once: it did not end within its limit of 3 s, and was stopped')"
done <<'ROWS'
not-answering 0      2 a script stopped at its limit, the server not answering: run once more, logged
answering     failed 0 a script stopped at its limit, the server answering: fails, not run again
ROWS

# The closing check of the test command.
source "$ROOT/tests/retry.sh"
RETRY_LOG="$work/check.log"
printf '%s\n' "probe 1.2: a test: it hung, and the wine server did not answer" "repeat 1.2: a test: once more" >"$RETRY_LOG"
got=0; retry_check >/dev/null || got=failed
check "closing check: a repeat after the probe's failure" 0 "$got"
printf '%s\n' "repeat 3.4: a test: once more" >"$RETRY_LOG"
got=0; retry_check >/dev/null || got=failed
check "closing check: a repeat without the probe's failure" failed "$got"
printf '%s\n' "ended 5.6: a test's end: that wine server ended" >"$RETRY_LOG"
got=0; retry_check >/dev/null || got=failed
check "closing check: a server ended without the probe's failure" failed "$got"
rm -f "$RETRY_LOG"
mkdir -p "$work/tree/Testing/Temporary"
printf '%s\n' "1/2 Testing: win.palette_test" "2/2 Testing: win.palette_test" >"$work/tree/Testing/Temporary/LastTest.log"
got=0; retry_check "$work/tree" >/dev/null || got=failed
check "closing check: a test that CTest ran twice" failed "$got"

echo "retry tests: $failures failed"
[ "$failures" -eq 0 ]
