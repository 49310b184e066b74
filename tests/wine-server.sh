# How a test prefix's wine server is found and ended, with every program it still runs, under the loaded target's Wine
# (tests/testenv.sh, load_target). Source it after loading a target.
#   wine_server_pids PREFIX      prints the pids of the prefix's running wine servers
#   end_wine_server PREFIX       ends the prefix's wine server and its programs
#   wine_server_ends_within PREFIX LIMIT   whether the prefix's wine server ends within LIMIT s
#   wait_wine_server PREFIX LIMIT WHAT
#                                waits up to LIMIT s for the prefix's wine server to end (its programs ended, the
#                                registry saved); when it has not, says which programs it still ran, ends it, and fails
#   wine_prefix_programs PREFIX  the command lines of the wine processes that run in the prefix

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

end_wine_server() {  # PREFIX
  local pid
  # A server that no longer answers does not answer "-k" either: then it is ended outright, which ends its programs.
  WINEPREFIX=$1 timeout -k 5 "$TEST_KILL_LIMIT" "${TARGET_WINESERVER_COMMAND[@]}" -k >/dev/null 2>&1 && return 0
  for pid in $(wine_server_pids "$1"); do kill -KILL "$pid" 2>/dev/null || true; done
  return 0
}

wait_wine_server() {  # PREFIX LIMIT WHAT
  wine_server_ends_within "$1" "$2" || end_wine_server_still_running "$@"
}

wine_server_ends_within() {  # PREFIX LIMIT
  WINEPREFIX=$1 timeout -k 5 "$2" "${TARGET_WINESERVER_COMMAND[@]}" -w >/dev/null 2>&1
}

# Says which programs the prefix's server still runs LIMIT s on, ends it, and fails.
end_wine_server_still_running() {  # PREFIX LIMIT WHAT
  echo "$3: the wine server of $1 had not ended $2 s later; the programs it still ran:" >&2
  wine_prefix_programs "$1" | sed 's/^/  /' >&2
  end_wine_server "$1"
  return 1
}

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
