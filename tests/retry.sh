# The one door through which a test is run a second time: only by tests/run-test, only for the fault it exists for,
# the emulated 32-bit Wine's server no longer answering (docs/testing.md, "The 32-bit tests"). Source it after loading
# a target (tests/testenv.sh).
#
# A test whose attempt ended as that fault would end it (it reached its limit; or a step of a real-window script that
# only a wine server that has gone would fail, such as a start that ended before its window showed: the script writes
# what it saw to GRINLET_SUSPECT_FILE) sets RETRY_SUSPECT and fails; retry_once then probes the prefix's wine server,
# and only when the probe shows it gone or not answering, on an emulated target, ends that server and makes the
# attempt once more. The probe's failure and the repeat go to build/retries.log, which the test command lists at its
# end and checks: a repeat there without the probe's failure before it fails the run (retry_check). Nothing else in
# the tests repeats anything: CTest runs each test once, and no script, poll or wait runs a step again.
#   retry_once PREFIX WHAT ATTEMPT [ARGUMENTS...]
RETRY_TESTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$RETRY_TESTS/wine-server.sh"
RETRY_LOG=${GRINLET_RETRY_LOG:-$RETRY_TESTS/../build/retries.log}
RETRY_SUSPECT=""
# The pids of the prefix's wine servers seen during the attempt, one a line (tests/run-test notes them as it runs).
RETRY_SERVERS_FILE=${RETRY_SERVERS_FILE:-/dev/null}

retry_note_servers() {  # PREFIX
  wine_server_pids "$1" >>"$RETRY_SERVERS_FILE"
}

# Whether the prefix's wine server answers: every server seen during the attempt is still there, and a new program in
# the prefix (cmd.exe, which ends at once) ends within the probe's limit. Prints what it found.
retry_probe() {  # PREFIX
  local pid state
  for pid in $(sort -u "$RETRY_SERVERS_FILE"); do
    # Gone, or ended and not yet reaped (a zombie, "Z" in its state).
    state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f1)
    if [ -z "$state" ] || [ "$state" = Z ]; then
      echo "the wine server (pid $pid) that served it has gone"
      return 1
    fi
  done
  if WINEPREFIX=$1 timeout -k 5 "$TEST_PROBE_LIMIT" "${TARGET_WINE_COMMAND[@]}" cmd /c exit 0 >/dev/null 2>&1 </dev/null
  then
    echo "the wine server answers a new program"
    return 0
  fi
  echo "the wine server did not answer a new program within $TEST_PROBE_LIMIT s"
  return 1
}

retry_log() {  # LINE
  mkdir -p "$(dirname "$RETRY_LOG")"
  # One write a line: tests running side by side add to the same file.
  echo "$1" >>"$RETRY_LOG"
}

retry_once() {  # PREFIX WHAT ATTEMPT [ARGUMENTS...]
  local prefix=$1 what=$2 status=0 found id
  shift 2
  RETRY_SUSPECT=""
  : >"$RETRY_SERVERS_FILE"
  "$@" || status=$?
  [ "$status" -ne 0 ] && [ -n "$RETRY_SUSPECT" ] || return "$status"
  retry_note_servers "$prefix"
  if [ "$TARGET_EMULATED" != yes ]; then
    # Probed all the same, so that the failure says whether the server was to blame.
    found=$(retry_probe "$prefix") || true
    echo "retry: $what: $RETRY_SUSPECT, and $found; not repeated (only an emulated Wine's server has shown the fault)" >&2
    return "$status"
  fi
  if found=$(retry_probe "$prefix"); then
    echo "retry: $what: $RETRY_SUSPECT, and $found: not the emulation's fault, not repeated" >&2
    return "$status"
  fi
  id="$(date +%s%N).$$"
  retry_log "probe $id: $what: $RETRY_SUSPECT, and $found"
  end_wine_server "$prefix"
  retry_log "repeat $id: $what: once more, against a new wine server"
  echo "retry: $what: $RETRY_SUSPECT, and $found; once more, against a new wine server" >&2
  RETRY_SUSPECT="" status=0
  : >"$RETRY_SERVERS_FILE"
  "$@" || status=$?
  return "$status"
}

# After a test: waits up to LIMIT s for the prefix's wine server to end, as it does once the test's programs have ended.
# One that has not, while the probe shows the emulated server not answering, is the emulation's fault: the server is
# ended, and the probe's failure and the end go to the log. Otherwise the server still ran programs of the test, or
# hung under another Wine: they are listed, the server is ended, and it fails.
retry_server_ends() {  # PREFIX LIMIT WHAT
  local found id
  wine_server_ends_within "$1" "$2" && return 0
  if [ "$TARGET_EMULATED" = yes ]; then
    : >"$RETRY_SERVERS_FILE"
    retry_note_servers "$1"
    if ! found=$(retry_probe "$1"); then
      id="$(date +%s%N).$$"
      retry_log "probe $id: $3: its wine server had not ended $2 s later, and $found"
      end_wine_server "$1"
      retry_log "ended $id: $3: that wine server ended"
      echo "retry: $3: the wine server had not ended $2 s later, and $found; ended" >&2
      return 0
    fi
  fi
  end_wine_server_still_running "$@"
}

# Fails, naming it, for every repeat or end of a server in the log without the probe's failure before it, and every
# test that a CTest log shows run more than once. Prints the log's lines as the run's closing list.
retry_check() {  # CTEST_TREES...
  local failed=0 tree
  if [ -s "$RETRY_LOG" ]; then
    awk '/^probe [^ ]*: / { probed[$2] = 1; next }
         /^(repeat|ended) [^ ]*: / { if (!($2 in probed)) { print "a " $1 " without the probe'"'"'s failure before it: " $0; bad = 1 }; next }
         { print "a line that tests/retry.sh did not write: " $0; bad = 1 }
         END { exit bad }' "$RETRY_LOG" || failed=1
  fi
  for tree in "$@"; do
    [ -f "$tree/Testing/Temporary/LastTest.log" ] || continue
    # CTest writes "N/M Testing: NAME" for each run of a test.
    if sed -n 's/^[0-9]*\/[0-9]* Testing: //p' "$tree/Testing/Temporary/LastTest.log" | sort | uniq -d \
        | sed "s|^|a test that CTest ran more than once in $tree: |" | grep .; then
      failed=1
    fi
  done
  return "$failed"
}
