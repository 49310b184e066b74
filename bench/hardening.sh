#!/usr/bin/env bash
# What the hardening costs: the program built with each of its rules left out in turn (GRINLET_WITHOUT_HARDENING,
# cmake/WindowsFlags.cmake) and with none of them, both builds, their sizes to the byte; then the 64-bit ones'
# start-up, timed by bench/launcher.exe taking turns within one run (the 32-bit program runs only under emulation
# here, whose times say nothing of Windows'); then the start with a Grinlet.ini of 1 GiB beside the program against
# one with a small file, the large one made again (sparse) before each start, as the end of each run replaces it.
#   bench/hardening.sh
# Settings (environment): BENCH_RUNS (starts of each program, default 15), BENCH_OUT (default build/bench),
# WINEPREFIX (default build/wine-bench). Needs what ./grinlet.sh build installs, plus Xvfb and wine.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
RUNS=${BENCH_RUNS:-15}
OUT=${BENCH_OUT:-build/bench}/hardening
export WINEPREFIX=${WINEPREFIX:-$ROOT/build/wine-bench}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$OUT"
VARIANTS=(all stack-protector tsaware no-seh load-config none)
without() {  # VARIANT: the list GRINLET_WITHOUT_HARDENING takes
  case "$1" in
    all) echo "" ;;
    none) echo "stack-protector;tsaware;no-seh;load-config" ;;
    *) echo "$1" ;;
  esac
}

build() {  # FOLDER TOOLCHAIN VARIANT
  local options=(-DGRINLET_TESTS=OFF "-DGRINLET_WITHOUT_HARDENING=$(without "$3")")
  [ -f "$1/build.ninja" ] || cmake -S . -B "$1" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/$2" "${options[@]}" >"$OUT/build.log" 2>&1 ||
    { cat "$OUT/build.log" >&2; exit 1; }
  cmake "$1" "${options[@]}" >"$OUT/build.log" 2>&1 && cmake --build "$1" --target Grinlet >"$OUT/build.log" 2>&1 ||
    { cat "$OUT/build.log" >&2; exit 1; }
}
echo "Building $(( ${#VARIANTS[@]} * 2 )) programs..." >&2
declare -A SIZE
for arch in i686 x86_64; do
  for variant in "${VARIANTS[@]}"; do
    [ "$arch" = x86_64 ] && [ "$variant" = no-seh ] && continue   # a 32-bit rule only
    build "$OUT/$arch-$variant" "cmake/mingw-w64-$arch.cmake" "$variant"
    SIZE[$arch-$variant]=$(stat -c %s "$OUT/$arch-$variant/Grinlet.exe")
  done
done
TOOLS=build/bench/tools   # bench/run.sh's: launcher.exe
[ -f "$TOOLS/build.ninja" ] || cmake -S bench -B "$TOOLS" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  >"$OUT/build.log" 2>&1 || { cat "$OUT/build.log" >&2; exit 1; }
cmake --build "$TOOLS" --target launcher >"$OUT/build.log" 2>&1 || { cat "$OUT/build.log" >&2; exit 1; }

XVFB_PID=""
source tests/wine-server.sh  # end_wine_server
trap 'end_wine_server wine8 "$WINEPREFIX"; [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true' EXIT
source tests/xvfb.sh
start_xvfb
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  [ -f build/wine-test/system.reg ] || { echo "bench: no test prefix to copy; run ./grinlet.sh test64 first" >&2; exit 1; }
  cp -a build/wine-test/. "$WINEPREFIX/"
fi
wineserver -p 2>/dev/null || true  # one wine server for the whole run: no start of it is timed

RUN="$OUT/run"
rm -rf "$RUN" && mkdir -p "$RUN"
programs=()
for variant in "${VARIANTS[@]}"; do
  [ "$variant" = no-seh ] && continue
  cp "$OUT/x86_64-$variant/Grinlet.exe" "$RUN/Grinlet-$variant.exe"
  programs+=("Grinlet-$variant.exe")
done
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
echo "Timing $RUNS starts of each, taking turns..." >&2
STARTS=$(cd "$RUN" && wine "$ROOT/$TOOLS/launcher.exe" "$RUNS" "${programs[@]}" | tr -d '\r')
# The large file against a small one: each start in a folder of its own, the large file made again before each.
mkdir -p "$RUN/small" "$RUN/large"
cp "$OUT/x86_64-all/Grinlet.exe" "$RUN/small/Grinlet-small-ini.exe"
cp "$OUT/x86_64-all/Grinlet.exe" "$RUN/large/Grinlet-large-ini.exe"
echo "Timing $RUNS starts with a small Grinlet.ini and with one of 1 GiB, taking turns..." >&2
INI_RUNS=""
for _ in $(seq "$RUNS"); do
  printf '%s\r\n' '// Grinlet Init File  (Grinlet.ini)' '' Left=0 Top=0 Width=120 Height=300 >"$RUN/small/Grinlet.ini"
  cp "$RUN/small/Grinlet.ini" "$RUN/large/Grinlet.ini"
  truncate -s 1G "$RUN/large/Grinlet.ini"
  INI_RUNS+=$(cd "$RUN" && wine "$ROOT/$TOOLS/launcher.exe" 1 'small\Grinlet-small-ini.exe' \
    'large\Grinlet-large-ini.exe' | tr -d '\r' | grep '^run ')$'\n'
done
rm -f "$RUN/large/Grinlet.ini"
LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)

median() { echo "$STARTS" | awk -v p="$1" -v f="$2" '$1 == "median" && $2 == p { print $f }'; }
ini_median() {
  echo "$INI_RUNS" | awk -v p="$1" '$1 == "run" && $2 == p { print $4 }' | sort -n |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
delta() { [ -n "${SIZE[$1-$2]:-}" ] && echo "$((SIZE[$1-all] - SIZE[$1-$2]))" || echo "—"; }
{
  echo "| left out | 32-bit size (bytes) | it costs (bytes) | 64-bit size (bytes) | it costs (bytes) | 64-bit start to idle, median of $RUNS (ms) |"
  echo "|---|---|---|---|---|---|"
  for variant in "${VARIANTS[@]}"; do
    label=$variant
    [ "$variant" = all ] && label="nothing (the program as built)"
    [ "$variant" = none ] && label="all of them"
    x64=${SIZE[x86_64-$variant]:-—}
    idle="—"
    [ "$variant" = no-seh ] || idle=$(median "Grinlet-$variant.exe" 4)
    cost32=$(delta i686 "$variant") cost64=$(delta x86_64 "$variant")
    [ "$variant" = all ] && cost32="" && cost64=""
    echo "| $label | ${SIZE[i686-$variant]} | $cost32 | $x64 | $cost64 | $idle |"
  done
  echo
  echo "| Grinlet.ini beside the program | 64-bit start to idle, median of $RUNS (ms) |"
  echo "|---|---|"
  echo "| 6 lines | $(ini_median Grinlet-small-ini.exe) |"
  echo "| 1 GiB (sparse) | $(ini_median Grinlet-large-ini.exe) |"
  echo
  echo "Load average (1, 5, 15 min) before the timing: $LOAD_BEFORE; after: $LOAD_AFTER; $(nproc) CPUs."
} | tee "$OUT/results.md"
