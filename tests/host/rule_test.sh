#!/usr/bin/env bash
# The one rule that tests/run-test holds for every Windows-side test program and real-window script, against a stand-in
# Wine (tests/host/standin): a test fails, saying which part of the rule it broke, for its exit status, for Wine's
# report of a crash of any of its programs (whatever its exit status), for programs still running in its prefix after
# it, and for its limit; and it runs on a display and in a prefix of its own.
set -uo pipefail
source "$(dirname "$0")/standin/fixture.sh"

# A Windows-side test program. Each row: what the server does, what the program does, the verdict expected and the
# text that its last line must hold.
while read -r server attempt status says; do
  stand_in "$server" "$attempt"
  got=0
  "$ROOT/tests/run-test" "$EMULATED" win.stand-in program "$work/stand-in_test.exe" >"$work/out" 2>&1 || got=failed
  check "$attempt, server $server: exit" "$status" "$got"
  check "$attempt, server $server: says '$says'" yes "$(tail -n 1 "$work/out" | grep -qF -- "$says" && echo yes || echo no)"
done <<'ROWS'
answering     pass   0      == win.stand-in: passed
answering     exit1  failed FAILED: it ended with exit status 1
answering     crash0 failed FAILED: a program of the test crashed: wine: Unhandled page fault on write access
programs-left pass   failed FAILED: programs of the test still ran in its prefix 3 s after it
answering     hang   failed FAILED: it did not end within its limit of 5 s
ROWS

# A script: the same rule, and what it runs on.
cat >"$work/crashes.sh" <<'SCRIPT'
echo "Unhandled exception: page fault on write access to 0x00000000 in 32-bit code (0x0040151e)."
echo "ok: the program ends with exit code 0"
SCRIPT
stand_in answering
got=0
"$ROOT/tests/run-test" "$EMULATED" rw.crashes script "$work/crashes.sh" >"$work/out" 2>&1 || got=failed
check "a script whose output reports a crash: exit" failed "$got"
check "a script whose output reports a crash: says so" yes "$(said 'FAILED: a program of the test crashed: Unhandled exception')"

cat >"$work/where.sh" <<'SCRIPT'
echo "display $DISPLAY"
echo "prefix $WINEPREFIX"
[ -f "$WINEPREFIX/system.reg" ] && [ "$WINEPREFIX" != "$GRINLET_FRESH_PREFIX" ] && echo "a copy of the test prefix"
SCRIPT
got=0
"$ROOT/tests/run-test" "$EMULATED" rw.where script "$work/where.sh" >"$work/out" 2>&1 || got=failed
check "a script runs: exit" 0 "$got"
check "a script runs on a display of its own" yes \
  "$(grep -q "^display :[0-9]" "$work/out" && ! grep -qx "display $DISPLAY" "$work/out" && echo yes || echo no)"
check "a script runs in a copy of the test prefix of its own" yes "$(said 'a copy of the test prefix')"

# An absence check of a script (lib.sh's rw_no_box, through boxtext.exe): absent is boxtext's exit code 1 alone; a
# helper that cannot run fails the test, also when it is asked inside a command substitution.
cat >"$work/absent.sh" <<SCRIPT
source "$ROOT/tests/realwindow/lib.sh"
printf '#!/bin/sh\n' >"\$RW_DIR/boxtext.exe"
chmod +x "\$RW_DIR/boxtext.exe"
case "\$1" in
  plain) rw_no_box Grinlet || fail "a box is open" ;;
  substituted) texts=\$(rw_box_texts Grinlet) || texts="" ;;
esac
echo "ok: no box"
SCRIPT
while read -r attempt form status says; do
  stand_in answering "$attempt"
  got=0
  RW_EXE="$work/Grinlet.exe" "$ROOT/tests/run-test" "$EMULATED" rw.absent script "$work/absent.sh" "$form" \
    >"$work/out" 2>&1 || got=failed
  check "an absence check, boxtext $attempt, $form: exit" "$status" "$got"
  check "an absence check, boxtext $attempt, $form: says '$says'" yes "$(said "$says")"
done <<'ROWS'
exit1 plain       0      ok: no box
pass  plain       failed FAIL: a box is open
exit2 plain       failed FAIL: boxtext.exe could not look for a box 'Grinlet' (exit code 2)
exit2 substituted failed FAIL: boxtext.exe could not look for a box 'Grinlet' (exit code 2)
ROWS

echo "rule tests: $failures failed"
[ "$failures" -eq 0 ]
