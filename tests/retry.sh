# The one door through which anything in the tests is done a second time: a Windows-side test, a real-window start, a
# wait for an idle program, a registry write. Source it.
#
# Something is done again only for the fault it exists for: the emulated 32-bit Wine's server no longer answering
# (docs/testing.md, "The 32-bit tests"). An attempt that ended as that fault would end (it hung, or it ended without
# doing anything) sets RETRY_SUSPECT to what it saw and fails; retry_once then probes the prefix's wine server, and
# only when the probe shows it gone or not answering ends that server and makes the attempt once more. The probe's
# failure and the repeat go to build/retries.log, which the test command lists at its end and checks: a repeat
# there without the probe's failure before it fails the run (retry_check). Nothing else in the tests repeats
# anything: CTest runs each test once.
#   retry_once WINE PREFIX WHAT ATTEMPT [ARGUMENTS...]
# WINE: wine8, wine10 or wine32 (tests/wine-server.sh); only wine32's is emulated, so only there is anything repeated.
RETRY_TESTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$RETRY_TESTS/wine-server.sh"
RETRY_LOG=${GRINLET_RETRY_LOG:-$RETRY_TESTS/../build/retries.log}
RETRY_PROBE_LIMIT=${GRINLET_PROBE_LIMIT:-45}   # seconds for a new program to reach the prefix's server
RETRY_SUSPECT=""
RETRY_SERVERS=""   # the pids of the prefix's wine servers seen during the attempt

# Notes the prefix's running wine servers, for the probe: one that has gone since served the attempt and left it.
retry_note_servers() {  # PREFIX
  local pid
  for pid in $(wine_server_pids "$1"); do
    case " $RETRY_SERVERS " in *" $pid "*) ;; *) RETRY_SERVERS="$RETRY_SERVERS $pid" ;; esac
  done
}

# Whether the prefix's wine server answers: every server seen during the attempt is still there, and a new program in
# the prefix (cmd.exe, which ends at once) ends within the probe's limit. Prints what it found.
retry_probe() {  # WINE PREFIX
  local pid
  for pid in $RETRY_SERVERS; do
    # Gone, or ended and not yet reaped (a zombie, "Z" in its state).
    if [ "$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f1)" = "" ] ||
       [ "$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f1)" = Z ]; then
      echo "the wine server (pid $pid) that served it has gone"
      return 1
    fi
  done
  if WINEPREFIX=$2 timeout -k 5 "$RETRY_PROBE_LIMIT" $(wine_command "$1") cmd /c exit 0 >/dev/null 2>&1 </dev/null; then
    echo "the wine server answers a new program"
    return 0
  fi
  echo "the wine server did not answer a new program within $RETRY_PROBE_LIMIT s"
  return 1
}

retry_once() {  # WINE PREFIX WHAT ATTEMPT [ARGUMENTS...]
  local wine=$1 prefix=$2 what=$3 status=0 found id
  shift 3
  RETRY_SUSPECT="" RETRY_SERVERS=""
  retry_note_servers "$prefix"
  "$@" || status=$?
  [ "$status" -ne 0 ] && [ -n "$RETRY_SUSPECT" ] || return "$status"
  retry_note_servers "$prefix"
  if [ "$wine" != wine32 ]; then
    # Probed all the same, so that the failure says whether the server was to blame.
    found=$(retry_probe "$wine" "$prefix") || true
    echo "retry: $what: $RETRY_SUSPECT, and $found; not repeated (only the emulated 32-bit Wine's server has shown" \
      "the fault)" >&2
    return "$status"
  fi
  if found=$(retry_probe "$wine" "$prefix"); then
    echo "retry: $what: $RETRY_SUSPECT, and $found: not the emulation's fault, not repeated" >&2
    return "$status"
  fi
  id="$(date +%s%N).$$"
  mkdir -p "$(dirname "$RETRY_LOG")"
  # One write a line: layers running side by side add to the same file.
  echo "probe $id: $what: $RETRY_SUSPECT, and $found" >>"$RETRY_LOG"
  end_wine_server "$wine" "$prefix"
  echo "repeat $id: $what: once more, against a new wine server" >>"$RETRY_LOG"
  echo "retry: $what: $RETRY_SUSPECT, and $found; once more, against a new wine server" >&2
  RETRY_SUSPECT="" RETRY_SERVERS="" status=0
  "$@" || status=$?
  return "$status"
}

# After a test: waits up to LIMIT s for the prefix's wine server to end, as it does once the test's programs have ended.
# One that has not, while the probe shows the emulated server not answering, is the emulation's fault: the server is
# ended, and the probe's failure and the end go to the log. Otherwise the server still ran programs of the test, or
# hung under another Wine: they are listed, the server is ended, and it fails.
retry_server_ends() {  # WINE PREFIX LIMIT WHAT
  local found id
  wine_server_ends_within "$1" "$2" "$3" && return 0
  if [ "$1" = wine32 ]; then
    RETRY_SERVERS=""
    retry_note_servers "$2"
    if ! found=$(retry_probe "$1" "$2"); then
      id="$(date +%s%N).$$"
      mkdir -p "$(dirname "$RETRY_LOG")"
      echo "probe $id: $4: its wine server had not ended $3 s later, and $found" >>"$RETRY_LOG"
      end_wine_server "$1" "$2"
      echo "ended $id: $4: that wine server ended" >>"$RETRY_LOG"
      echo "retry: $4: the wine server had not ended $3 s later, and $found; ended" >&2
      return 0
    fi
  fi
  end_wine_server_still_running "$@"
}

# Fails, naming it, for every repeat or end of a server in the log without the probe's failure before it, and every test that a CTest
# log shows run more than once. Prints the log's lines as the run's closing list.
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
