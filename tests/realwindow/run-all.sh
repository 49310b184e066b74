#!/usr/bin/env bash
# Runs every real-window test script in this folder against each build in RW_BUILDS ("win64 win32"
# by default; win32 needs the session of tests/wine32/env.sh, win64-wine10 that of tests/wine10/env.sh), and counts
# the results.
# The end of a failed script's output is kept in build/realwindow/failures.log, which the test command
# prints again last, where a long log's reader looks first.
# A script that has not ended within its limit (RW_SCRIPT_LIMIT s; its own waits are far shorter) is stopped and
# fails, and so does one that leaves programs running in the prefix (tests/retry.sh): each would hold up every test
# after it.
# RW_SCRIPT_DIR and RW_FAILURES_LOG: another folder's scripts in place of these, another file for their failures (the
# stand-in script of tests/host/retry_test.sh).
set -uo pipefail
cd "$(dirname "$0")"
source ../retry.sh  # retry_once, retry_server_ends
failures=${RW_FAILURES_LOG:-$PWD/../../build/realwindow/failures.log}
wine_settings=$PWD/wine.sh
cd "${RW_SCRIPT_DIR:-.}" || exit 1
mkdir -p "$(dirname "$failures")"
passed=0 failed=0

run_script() {  # BUILD SCRIPT OUTPUT
  # TERM first, so that the script's own clean-up ends the program it started.
  RW_BUILD=$1 timeout -k 20 "$limit" bash "$2" 2>&1 | tee -a "$3"
  local status=${PIPESTATUS[0]}
  # Wine's report of a crash names the crashed process "(D)"; Grinlet's exit code after one is not always other than
  # 0 (docs/testing.md), so the report is what shows it.
  if grep -aq '(D) .*Grinlet\.exe' "$3"; then
    echo "FAIL: Grinlet crashed during $2: $(grep -a -m 1 'Unhandled' "$3")" | tee -a "$3"
    return 1
  fi
  case $status in
    0) return 0 ;;
    124|137)
      echo "FAIL: $2 did not end within $limit s" | tee -a "$3"
      RETRY_SUSPECT="it did not end within $limit s"
      return 1 ;;
    *) return 1 ;;
  esac
}

for build in ${RW_BUILDS:-win64 win32}; do
  limit=${RW_SCRIPT_LIMIT:-$(case $build in win32) echo 900 ;; *) echo 420 ;; esac)}
  for script in *.sh; do
    case "$script" in lib.sh|run-all.sh|wine.sh) continue ;; esac
    echo "-- $script ($build)"
    output=$(mktemp) started=$SECONDS ok=yes
    prefix=$(RW_BUILD=$build bash -c 'source "$1" && echo "$WINEPREFIX"' sh "$wine_settings")
    name=$(RW_BUILD=$build bash -c 'source "$1" && echo "$RW_WINE_NAME"' sh "$wine_settings")
    # A script stopped at its limit while the emulated wine server no longer answers runs once more (tests/retry.sh).
    retry_once "$name" "$prefix" "real-window test $script ($build)" run_script "$build" "$script" "$output" || ok=no
    retry_server_ends "$name" "$prefix" 60 "real-window test $script ($build): its end" 2>&1 | tee -a "$output"
    [ "${PIPESTATUS[0]}" -eq 0 ] || ok=no
    if [ $ok = yes ]; then
      passed=$((passed + 1)); echo "-- $script ($build) passed in $((SECONDS - started)) s"
    else
      failed=$((failed + 1)); echo "-- $script ($build) FAILED"
      # In one write: layers run side by side add to the same file.
      report=$(echo "-- $script ($build) FAILED; its last lines:"; tail -n 12 "$output")
      printf '%s\n' "$report" >>"$failures"
    fi
    rm -f "$output"
  done
done
echo "real-window: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
