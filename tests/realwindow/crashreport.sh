#!/usr/bin/env bash
# The test prefix itself: a program that crashes in it writes Wine's report to its standard error and ends. Were Wine's
# "Program Error" box shown instead, it would wait for a click that no test gives, and a crash of Grinlet in any test
# would hang that test and every wait for its wine server after it.
source "$(dirname "$0")/lib.sh"

rw_build_helper crash
status=0
limit=60   # seconds: a crash report takes a few
timeout -k 5 "$limit" "${RW_WINE[@]}" "$RW_DIR/crash.exe" >"$RW_DIR/crash.out" 2>&1 || status=$?
[ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "a program that crashed was still running $limit s later"
# Its exit code is Wine's: 5 or, now and then, 0 under Wine 8.
echo "ok: a program that crashes ends (exit code $status)"
grep -q 'Unhandled' "$RW_DIR/crash.out" || fail "its crash was not reported: $(head -c 300 "$RW_DIR/crash.out")"
echo "ok: and Wine's report of it is on its standard error"
[ -z "$(xdotool search --onlyvisible --name . 2>/dev/null)" ] || fail "a window is shown after the crash"
echo "ok: no window is left on the screen"
