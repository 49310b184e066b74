#!/usr/bin/env bash
# Runs every real-window test script in this folder against each build in RW_BUILDS ("win64 win32"
# by default; the 32-bit one needs the session of tests/wine32/env.sh), and counts the results.
set -uo pipefail
cd "$(dirname "$0")"
passed=0 failed=0
for build in ${RW_BUILDS:-win64 win32}; do
  for script in *.sh; do
    case "$script" in lib.sh|run-all.sh|wine.sh) continue ;; esac
    echo "-- $script ($build)"
    if RW_BUILD=$build bash "$script"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1)); echo "-- $script ($build) FAILED"
    fi
    RW_BUILD=$build bash -c 'source ./wine.sh && "${RW_WINESERVER[@]}" -w' 2>/dev/null || true
  done
done
echo "real-window: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
