#!/usr/bin/env bash
# How often each test passes: every Windows-side test and every real-window test of the 64-bit build, each run N times
# in a row, and for each the number of runs that passed.
#   stability.sh N [JOBS [TEST...]]      (TEST: a CTest name such as win.tray_test, or a script such as traces.sh)
# Run it through `./grinlet.sh stability N` (Wine 8) or `./grinlet.sh stability-wine10 N` (Wine 10, in the trixie
# chroot's session), which build the programs and make the test prefix first. Several tests run side by side (JOBS,
# 4 unless told), each on a virtual display of its own, in a copy of the test prefix as it was made (and of the test
# programs' folder, where they keep their placement file) of its own; its N runs share them, as a test layer's tests
# share its prefix. Each failed run's output is kept in build/stability/BUILD/failed/. Nothing is ever run again: a
# run that fails counts as failed.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)

# One test, N times in a row, in a place of its own; prints "NAME PASSED/N".
run_one() {  # NAME N
  local name=$1 runs=$2 dir status passed=0 run
  dir=$(mktemp -d "$WORK/job.XXXXXX")
  source "$ROOT/tests/xvfb.sh"
  source "$ROOT/tests/wine-server.sh"
  start_xvfb "$SCREEN" >/dev/null || { echo "$name 0/$runs (no display)"; return; }
  local prefix="$dir/prefix"
  cp -a "$FRESH" "$prefix"
  cp -a "$FRESH" "$prefix-fresh"   # traces.sh copies "$WINEPREFIX-fresh"
  if [ "$BUILD" = win64-wine10 ]; then export GRINLET_WINE10_PREFIX=$prefix; fi
  export WINEPREFIX=$prefix
  for run in $(seq "$runs"); do
    status=0
    case "$name" in
      *.sh)
        (cd "$ROOT/tests/realwindow" && RW_BUILD=$BUILD timeout -k 10 "$RW_LIMIT" bash "$name") \
          >"$dir/out" 2>&1 </dev/null || status=$?
        (source "$ROOT/tests/realwindow/wine.sh" && timeout 60 "${RW_WINESERVER[@]}" -w) >/dev/null 2>&1 ;;
      *)
        win_test "$name" "$dir" >"$dir/out" 2>&1 </dev/null || status=$? ;;
    esac
    if [ "$status" -eq 0 ]; then passed=$((passed + 1))
    else mkdir -p "$WORK/failed"; cp "$dir/out" "$WORK/failed/$name.$run.log"; fi
  done
  local candidate
  for candidate in "$prefix" "$prefix"-dpi*; do
    [ -f "$candidate/system.reg" ] && end_wine_server "$WINE_NAME" "$candidate"
  done
  kill "$XVFB_PID" 2>/dev/null
  rm -rf "$dir"
  echo "$name $passed/$runs"
}

# A Windows-side test as CTest runs it (its command, environment and limit from CTest), the program and the DLLs beside
# it copied beside the job, in the job's prefix.
win_test() {  # NAME DIR
  local line
  line=$(python3 - "$1" "$2" "$WINEPREFIX" "$WORK/tests.json" <<'PY'
import json, os, shlex, shutil, sys
name, folder, prefix, listing = sys.argv[1:5]
with open(listing, encoding="utf-8") as file:
    test = next(t for t in json.load(file)["tests"] if t["name"] == name)
properties = {p["name"]: p["value"] for p in test.get("properties", [])}
environment = [e for e in properties.get("ENVIRONMENT", []) if not e.startswith("WINEPREFIX=")]
command = []
for word in test["command"]:
    if word.endswith(".exe"):
        copy = os.path.join(folder, os.path.basename(word))
        if not os.path.exists(copy):
            shutil.copy2(word, copy)
            # What a test program loads from beside itself (a DLL of the test's own) goes with it.
            beside = os.path.dirname(word)
            for library in os.listdir(beside):
                if library.lower().endswith(".dll"):
                    shutil.copy2(os.path.join(beside, library), os.path.join(folder, library))
        word = copy
    command.append(word)
print(int(float(properties.get("TIMEOUT", 180))), shlex.join(environment + ["WINEPREFIX=" + prefix]),
      shlex.join(command))
PY
  ) || { echo "no test named $1 in CTest's list"; return 1; }
  local limit=${line%% *}
  line=${line#* }
  (cd "$2" && eval "timeout -k 10 $limit env $line")
}

if [ "${1:-}" = --one ]; then   # the job that xargs starts for each test
  run_one "$2" "$3"
  exit 0
fi

runs=${1:?usage: stability.sh N [JOBS [TEST...]]}
jobs=${2:-4}
only=("${@:3}")
if [ -n "${GRINLET_WINE10_PREFIX:-}" ]; then
  export BUILD=win64-wine10 WINE_NAME=wine10 FRESH="$GRINLET_WINE10_PREFIX-fresh" SCREEN=1920x1200
else
  export BUILD=win64 WINE_NAME=wine8 SCREEN=1024x768
  export FRESH="${WINEPREFIX:?stability.sh: WINEPREFIX names the test prefix}-fresh"
fi
[ -f "$FRESH/system.reg" ] || { echo "stability.sh: no fresh copy of the test prefix at $FRESH" >&2; exit 1; }
export WORK="$ROOT/build/stability/$BUILD" RW_LIMIT=900
rm -rf "$WORK"
mkdir -p "$WORK"
(cd "$ROOT/build/win64" && ctest --show-only=json-v1) >"$WORK/tests.json" || exit 1
tests=$(python3 -c 'import json, sys; print("\n".join(t["name"] for t in json.load(sys.stdin)["tests"]
                                                       if t["name"].startswith("win.")))' <"$WORK/tests.json")
tests+=$'\n'$(cd "$ROOT/tests/realwindow" && ls ./*.sh | sed 's|^\./||' | grep -vxE 'lib\.sh|run-all\.sh|wine\.sh')
[ ${#only[@]} -eq 0 ] || tests=$(printf '%s\n' $tests | grep -xF "$(printf '%s\n' "${only[@]}")" || true)
[ -n "$tests" ] || { echo "stability.sh: no test named ${only[*]}" >&2; exit 1; }
echo "== stability: each test $runs times in a row, $jobs side by side" \
  "($BUILD, $(git -C "$ROOT" rev-parse --short HEAD), $(date -u +%F))"
started=$SECONDS
printf '%s\n' $tests | xargs -P "$jobs" -I{} bash "$0" --one {} "$runs" | tee "$WORK/results"
echo "== stability: $(grep -c " $runs/$runs$" "$WORK/results") of $(grep -c . "$WORK/results") tests passed" \
  "$runs of $runs, in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
! grep -qv " $runs/$runs$" "$WORK/results"
