#!/usr/bin/env bash
# Runs every real-window test script in this folder against each build in RW_BUILDS ("win64 win32"
# by default; win32 needs the session of tests/wine32/env.sh, win64-wine10 that of tests/wine10/env.sh), and counts
# the results.
# The end of a failed script's output is kept in build/realwindow/failures.log, which the test command
# prints again last, where a long log's reader looks first.
set -uo pipefail
cd "$(dirname "$0")"
failures=../../build/realwindow/failures.log
mkdir -p "$(dirname "$failures")"
passed=0 failed=0
for build in ${RW_BUILDS:-win64 win32}; do
  for script in *.sh; do
    case "$script" in lib.sh|run-all.sh|wine.sh) continue ;; esac
    echo "-- $script ($build)"
    output=$(mktemp) started=$SECONDS
    if RW_BUILD=$build bash "$script" 2>&1 | tee "$output"; then
      passed=$((passed + 1)); echo "-- $script ($build) passed in $((SECONDS - started)) s"
    else
      failed=$((failed + 1)); echo "-- $script ($build) FAILED"
      # In one write: layers run side by side add to the same file.
      report=$(echo "-- $script ($build) FAILED; its last lines:"; tail -n 12 "$output")
      printf '%s\n' "$report" >>"$failures"
    fi
    rm -f "$output"
    RW_BUILD=$build bash -c 'source ./wine.sh && "${RW_WINESERVER[@]}" -w' 2>/dev/null || true
  done
done
echo "real-window: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
