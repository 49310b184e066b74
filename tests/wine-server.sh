# How each Wine is reached, and how a test prefix's wine server is found and ended, with every program it still runs:
# the one place that knows each Wine's commands. Source it.
#   wine_command WINE            prints the command that runs a program under that Wine
#   wine_server_pids PREFIX      prints the pids of the prefix's running wine servers
#   end_wine_server WINE PREFIX  ends the prefix's wine server and its programs, within 20 s
#   wine_server_command WINE     prints the command that reaches the prefix's wine server under that Wine
#   wine_server_ends_within WINE PREFIX LIMIT   whether the prefix's wine server ends within LIMIT s
#   wait_wine_server WINE PREFIX LIMIT WHAT
#                                waits up to LIMIT s for the prefix's wine server to end (its programs ended, the
#                                registry saved); when it has not, says which programs it still ran, ends it, and fails
# WINE: wine8 (the host's), wine32 (the i386 chroot's, tests/wine32/env.sh) or wine10 (the trixie chroot's,
# tests/wine10/env.sh); the chroots' are reached only inside their sessions. GRINLET_WINE32_ENV stands another script
# in for tests/wine32/env.sh (the stand-in of tests/host/retry_test.sh).
WINE_SERVER_TESTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WINE32_ENV=${GRINLET_WINE32_ENV:-$WINE_SERVER_TESTS/wine32/env.sh}

wine_command() {  # WINE
  case "$1" in
    wine8) echo wine ;;
    wine32) echo "$WINE32_ENV exec wine" ;;
    wine10) echo "$WINE_SERVER_TESTS/wine10/env.sh exec wine" ;;
    *) echo "wine_command: no wine called '$1'" >&2; return 2 ;;
  esac
}

wine_server_pids() {  # PREFIX
  local file args
  for file in $(grep -lsa wineserver /proc/[0-9]*/cmdline); do
    # Emulated, the program's path is the second word (after qemu's); as its own, the first.
    args=$({ tr '\0' ' ' <"$file"; } 2>/dev/null | cut -d' ' -f1-2) || continue
    [[ " $args" =~ [\ /]wineserver(32|64)?(\ |$) ]] || continue
    { tr '\0' '\n' <"${file%cmdline}environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$1" || continue
    file=${file#/proc/}; echo "${file%/cmdline}"
  done
  return 0
}

end_wine_server() {  # WINE PREFIX
  local server pid
  server=$(wine_server_command "$1") || return 2
  # A server that no longer answers does not answer "-k" either: then it is ended outright, which ends its programs.
  WINEPREFIX=$2 timeout -k 5 15 $server -k >/dev/null 2>&1 && return 0
  for pid in $(wine_server_pids "$2"); do kill -KILL "$pid" 2>/dev/null || true; done
  return 0
}

wine_server_command() {  # WINE
  case "$1" in
    wine8) echo wineserver ;;
    wine32) echo "$WINE32_ENV exec wineserver" ;;
    wine10) echo "$WINE_SERVER_TESTS/wine10/env.sh exec wineserver" ;;
    *) echo "wine_server_command: no wine called '$1'" >&2; return 2 ;;
  esac
}

wait_wine_server() {  # WINE PREFIX LIMIT WHAT
  wine_server_ends_within "$1" "$2" "$3" || end_wine_server_still_running "$@"
}

# Whether the prefix's wine server ends within LIMIT s.
wine_server_ends_within() {  # WINE PREFIX LIMIT
  local server
  server=$(wine_server_command "$1") || return 2
  WINEPREFIX=$2 timeout -k 5 "$3" $server -w >/dev/null 2>&1
}

# Says which programs the prefix's server still runs LIMIT s on, ends it, and fails.
end_wine_server_still_running() {  # WINE PREFIX LIMIT WHAT
  echo "$4: the wine server of $2 had not ended $3 s later; the programs it still ran:" >&2
  wine_prefix_programs "$2" | sed 's/^/  /' >&2
  end_wine_server "$1" "$2"
  return 1
}

# The command lines of the wine processes (wine's own among them, emulated or not) that run in the prefix.
wine_prefix_programs() {  # PREFIX
  local proc exe
  for proc in /proc/[0-9]*; do
    exe=$(readlink "$proc/exe" 2>/dev/null) || continue
    [[ "${exe##*/}" == wine* || "${exe##*/}" == qemu* ]] || continue
    { tr '\0' '\n' <"$proc/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$1" || continue
    echo "${proc#/proc/} $({ tr '\0' ' ' <"$proc/cmdline"; } 2>/dev/null | sed 's/ *$//' | cut -c1-200)"
  done
  return 0
}
