#!/usr/bin/env bash
# Runs every real-window test script in this folder, one after another, and counts the results.
set -uo pipefail
cd "$(dirname "$0")"
passed=0 failed=0
for script in *.sh; do
  case "$script" in lib.sh|run-all.sh) continue ;; esac
  echo "-- $script"
  if bash "$script"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "-- $script FAILED"; fi
  wineserver -w 2>/dev/null || true
done
echo "real-window: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
