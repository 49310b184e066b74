#!/usr/bin/env bash
# The one door for repeats (tests/retry.sh), through the 32-bit layer's own scripts, against a stand-in for the emulated
# Wine (tests/host/standin/env.sh): a repeat only after the probe showed the wine server not answering, logged; never
# for a program that hung while its server answers, wherever it stopped; never for a start that ended with exit code 0
# while a Grinlet window was there; and the closing check that fails a repeat without the probe's failure before it.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$ROOT/tests/xvfb.sh"
start_xvfb || exit 1
work=$(mktemp -d)
end_server() { [ ! -s "$STANDIN_DIR/server.pid" ] || kill "$(cat "$STANDIN_DIR/server.pid")" 2>/dev/null; }
trap 'kill $XVFB_PID 2>/dev/null; end_server; rm -rf "$work"' EXIT
export GRINLET_WINE32_ENV="$ROOT/tests/host/standin/env.sh" STANDIN_DIR="$work/standin"
# Short limits, with room for a machine under load: a program or probe that does not hang ends in a fraction of them.
export GRINLET_RETRY_LOG="$work/retries.log" WINEPREFIX="$work/prefix" GRINLET_PROBE_LIMIT=5
export GRINLET_CTEST_LIMIT=60 GRINLET_WINE32_RUN_LIMIT=5
failures=0

check() {  # DESCRIPTION EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; return; fi
  echo "FAIL: $1: expected '$2', got '$3'; what ran, and the output:"
  sed 's/^/  /' "$STANDIN_DIR/runs" "$work/out" 2>/dev/null
  failures=$((failures + 1))
}

# Sets up the stand-in: what each program run does (ATTEMPTS, one a word) and the server: answering, not-answering,
# serving (answering, with a server process of the prefix running, which a program's "gone-hang" ends) or programs-left
# (answering, and still running a program, so that it does not end).
stand_in() {  # answering|not-answering|serving ATTEMPTS...
  end_server
  rm -rf "$STANDIN_DIR" "$GRINLET_RETRY_LOG"
  mkdir -p "$STANDIN_DIR" "$WINEPREFIX"
  case "$1" in
    not-answering) touch "$STANDIN_DIR/server-hung" ;;
    programs-left) touch "$STANDIN_DIR/programs-left" ;;
    # Named as a wine server is, in the prefix's environment: tests/wine-server.sh finds it as the prefix's server.
    serving) bash -c 'exec -a "$0" sleep 1000' "$STANDIN_DIR/wineserver" & echo $! >"$STANDIN_DIR/server.pid" ;;
  esac
  shift
  printf '%s\n' "$@" >"$STANDIN_DIR/attempts"
}
program_runs() { grep -c '^program ' "$STANDIN_DIR/runs" 2>/dev/null || true; }
logged() { grep -c . "$GRINLET_RETRY_LOG" 2>/dev/null || echo 0; }

# A Windows-side test under tests/wine32-run. Each row: what the server does, what the program runs do, then the exit
# status expected (0 or "failed"), how many program runs, and how many lines build/retries.log gets.
while read -r server attempts status runs lines what; do
  # shellcheck disable=SC2086
  stand_in "$server" ${attempts//,/ }
  got=0
  "$ROOT/tests/wine32-run" stand-in_test.exe >"$work/out" 2>&1 || got=failed
  check "$what: exit" "$status" "$got"
  check "$what: program runs" "$runs" "$(program_runs)"
  check "$what: lines in the retries log" "$lines" "$(logged)"
  [ "$lines" = 0 ] || check "$what: the probe's failure before the repeat" "probe repeat" \
    "$(cut -d' ' -f1 "$GRINLET_RETRY_LOG" | tr '\n' ' ' | sed 's/ $//')"
done <<'ROWS'
answering     hang              failed 1 0 hangs before its first line, server answering: fails, not repeated
not-answering hang,pass         0      2 2 hangs before its first line, server not answering: run once more, logged
not-answering hang,hang         failed 2 2 hangs again after the repeat: fails, no third run
answering     hang-after-start  failed 1 0 hangs after its first test started, server answering: fails, not repeated
answering     pass              0      1 0 passes: run once
serving       gone-hang,pass    0      2 2 hangs after its wine server went away, a new program answering: run once more, logged
ROWS

# A real-window start (rw_start, tests/realwindow/lib.sh) that ends with exit code 0 while a Grinlet window was there,
# with the server not answering: the probe would allow a repeat, but such a start is never repeated.
touch "$work/Grinlet.exe"
cat >"$work/start.sh" <<SCRIPT
source "$ROOT/tests/realwindow/lib.sh"
rw_start
SCRIPT
while read -r server attempts status runs lines what; do
  # shellcheck disable=SC2086
  stand_in "$server" ${attempts//,/ }
  got=0
  RW_BUILD=win32 RW_EXE="$work/Grinlet.exe" bash "$work/start.sh" >"$work/out" 2>&1 || got=failed
  check "$what: exit" "$status" "$got"
  check "$what: program runs" "$runs" "$(program_runs)"
  check "$what: lines in the retries log" "$lines" "$(logged)"
  case "$attempts" in
    exit0-window*) check "$what: says why" yes "$(grep -q 'while a Grinlet window or another Grinlet process was there' \
                     "$work/out" && echo yes || echo no)" ;;
  esac
done <<'ROWS'
not-answering exit0-window,exit0 failed 1 0 a start that ended with exit code 0 while a Grinlet window was there: fails, not repeated
not-answering exit0,exit0        failed 2 2 a start that ended with exit code 0 with no Grinlet there, server not answering: once more
not-answering exit1,exit1        failed 2 2 a start that ended with exit code 1 with no Grinlet there, server not answering: once more
answering     exit1              failed 1 0 a start that ended with exit code 1, server answering: fails, not repeated
ROWS

# The wait for the prefix's server after a real-window test (tests/realwindow/run-all.sh).
while read -r server status lines what; do
  stand_in "$server"
  got=0
  (source "$ROOT/tests/retry.sh" && retry_server_ends wine32 "$WINEPREFIX" 3 "a test's end") >"$work/out" 2>&1 || got=failed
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

# A real-window script that tests/realwindow/run-all.sh stops at its limit: run once more only when the server does not
# answer. The stand-in script hangs at its first run and passes at its second.
mkdir -p "$work/scripts"
cat >"$work/scripts/hangs-once.sh" <<'SCRIPT'
[ -e "$STANDIN_DIR/hung" ] && { echo "ok: the second run"; exit 0; }
touch "$STANDIN_DIR/hung"
exec sleep 1000
SCRIPT
while read -r server status lines what; do
  stand_in "$server"
  got=0
  RW_SCRIPT_DIR="$work/scripts" RW_FAILURES_LOG="$work/failures.log" RW_BUILDS=win32 RW_SCRIPT_LIMIT=3 GRINLET_WINE32_PREFIX="$WINEPREFIX" \
    bash "$ROOT/tests/realwindow/run-all.sh" >"$work/out" 2>&1 || got=failed
  check "$what: exit" "$status" "$got"
  check "$what: lines in the retries log" "$lines" "$(logged)"
  check "$what: says it stopped the script" yes "$(grep -q 'hangs-once.sh did not end within 3 s' "$work/out" && echo yes || echo no)"
done <<'ROWS'
not-answering 0      2 a script stopped at its limit, the server not answering: run once more, logged
answering     failed 0 a script stopped at its limit, the server answering: fails, not run again
ROWS

# A script whose output holds Wine's report of a crash of Grinlet fails, whatever its own exit code.
rm -f "$work/scripts/"*.sh
printf '%s\n' 'echo "Unhandled exception: page fault on write access to 0x00000000 in 32-bit code (0x0040151e)."' \
  'echo "00000020 (D) Z:\\check\\Grinlet.exe"' 'echo "ok: the program ends with exit code 0"' >"$work/scripts/crashes.sh"
stand_in answering
got=0
RW_SCRIPT_DIR="$work/scripts" RW_FAILURES_LOG="$work/failures.log" RW_BUILDS=win32 GRINLET_WINE32_PREFIX="$WINEPREFIX" \
  bash "$ROOT/tests/realwindow/run-all.sh" >"$work/out" 2>&1 || got=failed
check "a script whose output reports a crash of Grinlet: exit" failed "$got"
check "a script whose output reports a crash of Grinlet: says so" yes \
  "$(grep -q 'FAIL: Grinlet crashed during crashes.sh: Unhandled exception' "$work/out" && echo yes || echo no)"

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
