#!/usr/bin/env bash
# Grinlet's benchmark: start-up against the floors, idle cost, memory, tray menu latency, size, and staying power.
# Builds what it needs, runs it all under wine on a private virtual display and prints one table (also kept in
# build/bench/results.md).
#   ./bench/run.sh
# Settings (environment): BENCH_RUNS (starts of each program, default 15), BENCH_COPIES (10000), BENCH_MENUS (1000),
# BENCH_IDLE (seconds of each idle phase, 60), BENCH_MENU_RUNS (timed tray menus of each program, 15),
# BENCH_DECODES (reads of each picture strip by Grinlet's PNG reader, 41),
# BENCH_VARIANTS (named variants of Grinlet or of the same-work floor, built from the same sources with switches and
# timed among the rest, their tray menus too: "NAME=Grinlet:SWITCH[,SWITCH...]" or "NAME=work:SWITCH[,...]",
# separated by blanks; each SWITCH is a compile definition), BENCH_STARTS_ONLY=1 (time the starts alone, at every DPI, and print their tables),
# GRINLET_WIN64 / GRINLET_WIN32 (the program's build folders, default build/win64, build/win32),
# BENCH_OUT (default build/bench), WINEPREFIX (default build/wine-bench), BENCH_DISPLAY (an X display to use
# instead of starting one). Needs what ./grinlet.sh build installs, plus Xvfb and wine.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
RUNS=${BENCH_RUNS:-15}
COPIES=${BENCH_COPIES:-10000}
MENUS=${BENCH_MENUS:-1000}
IDLE=${BENCH_IDLE:-60}
MENU_RUNS=${BENCH_MENU_RUNS:-15}
DECODES=${BENCH_DECODES:-41}
DECODE_SIZES=(20 48 80)   # the smallest strip, the one at 300 %, the largest
WIN64=${GRINLET_WIN64:-build/win64}
WIN32=${GRINLET_WIN32:-build/win32}
OUT=${BENCH_OUT:-build/bench}
export WINEPREFIX=${WINEPREFIX:-$ROOT/build/wine-bench}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
LIMIT_32=$((512 * 1024))  # the 32-bit program's size limit, pictures at every size and the icon included: 512 KiB

for tool in cmake ninja wine Xvfb x86_64-w64-mingw32-g++-posix i686-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing; run ./grinlet.sh build first" >&2; exit 1; }
done

build() {  # $1: build folder, $2: source folder, $3: toolchain file, then the targets, then cmake options after --
  local dir=$1 source=$2 toolchain=$3 targets=() options=(); shift 3
  while [ $# -gt 0 ] && [ "$1" != -- ]; do targets+=(--target "$1"); shift; done
  [ $# -gt 0 ] && shift && options=("$@")
  [ -f "$dir/build.ninja" ] ||
    cmake -S "$source" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/$toolchain" "${options[@]}" >"$OUT/build.log" 2>&1 ||
    { cat "$OUT/build.log" >&2; exit 1; }
  cmake --build "$dir" "${targets[@]}" >"$OUT/build.log" 2>&1 || { cat "$OUT/build.log" >&2; exit 1; }
}
mkdir -p "$OUT"
echo "Building..." >&2
build "$WIN64" . cmake/mingw-w64-x86_64.cmake Grinlet -- -DGRINLET_TESTS=OFF
build "$WIN32" . cmake/mingw-w64-i686.cmake Grinlet -- -DGRINLET_TESTS=OFF
# A copy with the instrumentation (start-up marks, the message count), in a folder of its own: never shipped.
build "$OUT/instrumented" . cmake/mingw-w64-x86_64.cmake Grinlet -- -DGRINLET_TESTS=OFF -DGRINLET_INSTRUMENT=ON
build "$OUT/tools" bench cmake/mingw-w64-x86_64.cmake

# The variants, each in a folder of its own, configured at every run so that it has the switches named now.
VARIANTS=() VARIANT_BUILT_AS=() VARIANT_FILES=()
for variant in ${BENCH_VARIANTS:-}; do
  name=${variant%%=*} rest=${variant#*=} program=${variant#*=} switches=${variant#*:}
  program=${program%%:*}
  if ! [[ "$variant" =~ ^[A-Za-z0-9][A-Za-z0-9-]*=(Grinlet|work):[A-Za-z_][A-Za-z0-9_=]*(,[A-Za-z_][A-Za-z0-9_=]*)*$ ]]; then
    echo "bench: a variant is NAME=Grinlet:SWITCH[,SWITCH...] or NAME=work:SWITCH[,SWITCH...], not '$variant'" >&2
    exit 1
  fi
  case ${name,,} in floor | work | grinlet | grinletmarks | workmarks)
    echo "bench: the variant name '$name' is one of the benchmark's own programs" >&2; exit 1 ;;
  esac
  [[ " ${VARIANTS[*]} " != *" $name.exe "* ]] || { echo "bench: two variants are named '$name'" >&2; exit 1; }
  flags=$(echo "$switches" | tr ',' '\n' | sed 's/^/-D/' | paste -sd' ')
  dir="$OUT/variants/$name"
  echo "Building the variant $name ($program with $flags)..." >&2
  if [ "$program" = Grinlet ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" -DGRINLET_TESTS=OFF \
      "-DCMAKE_CXX_FLAGS=$flags" >"$OUT/build.log" 2>&1 && cmake --build "$dir" --target Grinlet >>"$OUT/build.log" 2>&1 ||
      { cat "$OUT/build.log" >&2; exit 1; }
    VARIANT_FILES+=("$dir/Grinlet.exe")
  else
    cmake -S bench -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
      "-DCMAKE_CXX_FLAGS=$flags" >"$OUT/build.log" 2>&1 && cmake --build "$dir" --target work >>"$OUT/build.log" 2>&1 ||
      { cat "$OUT/build.log" >&2; exit 1; }
    VARIANT_FILES+=("$dir/work.exe")
  fi
  VARIANTS+=("$name.exe")
  VARIANT_BUILT_AS+=("$([ "$program" = Grinlet ] && echo Grinlet || echo "the same-work floor") built with ${switches//,/, }")
done

# Every program runs from one scratch folder, so that the placement file Grinlet keeps stays out of the build.
RUN="$OUT/run"
rm -rf "$RUN" && mkdir -p "$RUN"
cp "$WIN64/Grinlet.exe" "$OUT/tools/floor.exe" "$OUT/tools/work.exe" "$OUT/tools/workmarks.exe" "$RUN/"
cp "$OUT/instrumented/Grinlet.exe" "$RUN/GrinletMarks.exe"
for i in "${!VARIANTS[@]}"; do cp "${VARIANT_FILES[$i]}" "$RUN/${VARIANTS[$i]}"; done
DECODE_FILES=()
for size in "${DECODE_SIZES[@]}"; do DECODE_FILES+=("ImgList$size.png"); cp "resources/ImgList$size.png" "$RUN/"; done
# The large set, never shown but read at every start (docs/pictures.md).
DECODE_FILES+=(ImgListEmoji.png); cp resources/ImgListEmoji.png "$RUN/"

# A virtual display, and a prefix whose windows are unmanaged, as the tests use.
source tests/wine-server.sh  # end_wine_server
XVFB_PID=""
cleanup() {
  local prefix
  for prefix in "$WINEPREFIX" "$WINEPREFIX"-dpi*; do
    [ -f "$prefix/system.reg" ] && end_wine_server wine8 "$prefix"
  done
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
if [ -n "${BENCH_DISPLAY:-}" ]; then
  export DISPLAY=$BENCH_DISPLAY
else
  for n in $(seq 150 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 3840x2160x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    break
  done
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the wine prefix $WINEPREFIX (first time only)..." >&2
  if [ -f build/wine-test/system.reg ]; then
    cp -a build/wine-test/. "$WINEPREFIX/"
  else
    wineboot -i >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /d 'IPAPGothic' /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
  fi
fi
wineserver -p 2>/dev/null || true  # one wineserver for the whole run (or the one running): no start of it is timed

LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
echo "Timing $RUNS starts of each program${VARIANTS[*]:+ and variant}, taking turns..." >&2
STARTS=$(cd "$RUN" && wine "$ROOT/$OUT/tools/launcher.exe" "$RUNS" floor.exe work.exe Grinlet.exe GrinletMarks.exe \
  workmarks.exe "${VARIANTS[@]}" |
  tr -d '\r') || { echo "bench: the start-up timing failed (exit code $?)" >&2; exit 1; }
echo "$STARTS" >"$OUT/starts.txt"
# The same at 200 and 300 % scaling: Grinlet and the same-work floor, each doing its work at that DPI, in a prefix
# made for it beside the bench prefix (wine reads its DPI when its server starts), with a server of its own.
starts_at() {  # DPI
  local prefix
  echo "Timing $RUNS starts of Grinlet and the same-work floor${VARIANTS[*]:+ and the variants} at $1 DPI, taking turns..." >&2
  prefix=$("$ROOT/tests/wine-dpi-prefix.sh" "$1")
  rm -f "$RUN/Grinlet.ini"  # a first start there, as for the floor: the default size at that DPI
  (cd "$RUN" && export WINEPREFIX=$prefix && { wineserver -p 2>/dev/null || true; } &&
    wine "$ROOT/$OUT/tools/launcher.exe" "$RUNS" work.exe Grinlet.exe "${VARIANTS[@]}" | tr -d '\r') ||
    { echo "bench: the start-up timing at $1 DPI failed (exit code $?)" >&2; exit 1; }
}
STARTS_192=$(starts_at 192)
echo "$STARTS_192" >"$OUT/starts-192dpi.txt"
STARTS_288=$(starts_at 288)
echo "$STARTS_288" >"$OUT/starts-288dpi.txt"
median_of() { echo "$1" | awk -v p="$2" -v f="$3" '$1 == "median" && $2 == p { print $f }'; }
median() { median_of "$STARTS" "$@"; }
FLOOR_PAINT=$(median floor.exe 3) FLOOR_IDLE=$(median floor.exe 4) FLOOR_SELF=$(median floor.exe 5)
WORK_PAINT=$(median work.exe 3) WORK_IDLE=$(median work.exe 4)
GRINLET_PAINT=$(median Grinlet.exe 3) GRINLET_IDLE=$(median Grinlet.exe 4)
MARKS_PAINT=$(median GrinletMarks.exe 3)
WORK_PAINT_192=$(median_of "$STARTS_192" work.exe 3) WORK_IDLE_192=$(median_of "$STARTS_192" work.exe 4)
GRINLET_PAINT_192=$(median_of "$STARTS_192" Grinlet.exe 3) GRINLET_IDLE_192=$(median_of "$STARTS_192" Grinlet.exe 4)
WORK_PAINT_288=$(median_of "$STARTS_288" work.exe 3) WORK_IDLE_288=$(median_of "$STARTS_288" work.exe 4)
GRINLET_PAINT_288=$(median_of "$STARTS_288" Grinlet.exe 3) GRINLET_IDLE_288=$(median_of "$STARTS_288" Grinlet.exe 4)
spread_of() {
  local values
  values=$(echo "$1" | awk -v p="$2" -v f="$3" '$1 == "run" && $2 == p && $f >= 0 { print $f }' | sort -n)
  printf '%.0f–%.0f' "$(echo "$values" | head -n 1)" "$(echo "$values" | tail -n 1)"
}
spread() { spread_of "$STARTS" "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.3f", a / b; else print "n/a" }'; }
PAINT_RATIO=$(ratio "$GRINLET_PAINT" "$WORK_PAINT")
IDLE_RATIO=$(ratio "$GRINLET_IDLE" "$WORK_IDLE")
PAINT_RATIO_192=$(ratio "$GRINLET_PAINT_192" "$WORK_PAINT_192")
IDLE_RATIO_192=$(ratio "$GRINLET_IDLE_192" "$WORK_IDLE_192")
PAINT_RATIO_288=$(ratio "$GRINLET_PAINT_288" "$WORK_PAINT_288")
IDLE_RATIO_288=$(ratio "$GRINLET_IDLE_288" "$WORK_IDLE_288")
# Whether GRINLET / FLOOR is within LIMIT, from the medians themselves: the ratio shown is rounded.
verdict() {  # GRINLET FLOOR LIMIT
  awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { if (!(a > 0 && b > 0)) print "not measured"; else if (a / b <= t) print "met"; else print "**missed**" }'
}
# The start-up marks of the instrumented copy: each step with its end (ms from process creation) and its own time.
MARK_ROWS=$(echo "$STARTS" | awk '$1 == "median-mark" {
    label = $4; for (i = 5; i <= NF; i++) label = label " " $i
    if ($2 == "GrinletMarks.exe") { order[++n] = label; grinlet[label] = $3 }
    if ($2 == "workmarks.exe") { workOrder[++m] = label; work[label] = $3 }
  }
  END {
    for (i = 1; i <= m; i++) workStep[workOrder[i]] = work[workOrder[i]] - (i > 1 ? work[workOrder[i - 1]] : 0)
    for (i = 1; i <= n; i++) {
      l = order[i]; step = grinlet[l] - (i > 1 ? grinlet[order[i - 1]] : 0)
      if (l in work) printf "| %s | %.1f | %.1f | %.1f | %.1f |\n", l, grinlet[l], step, work[l], workStep[l]
      else printf "| %s | %.1f | %.1f | | |\n", l, grinlet[l], step
    }
    for (i = 1; i <= m; i++) if (!(workOrder[i] in grinlet))
      printf "| %s (same-work floor only) | | | %.1f | %.1f |\n", workOrder[i], work[workOrder[i]], workStep[workOrder[i]]
  }')

# Each program's and variant's starts side by side, at each DPI: first paint, idle loop, and the time from the one to
# the other (the median of each start's own), each as a ratio to the same-work floor of the same run.
gap_of() {  # starts output, program: the median of (idle - first paint) over the starts that have both
  echo "$1" | awk -v p="$2" '$1 == "run" && $2 == p && $3 >= 0 && $4 >= 0 { print $4 - $3 }' | sort -n |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "n/a"; else if (NR % 2) printf "%.1f", v[(NR + 1) / 2]; else printf "%.1f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
by_program_rows() {  # starts output, DPI
  local starts=$1 at=$2 program built paint idle work_paint work_idle i
  work_paint=$(median_of "$starts" work.exe 3) work_idle=$(median_of "$starts" work.exe 4)
  for i in work Grinlet "${!VARIANTS[@]}"; do
    case $i in
      work) program=work.exe built="the same-work floor" ;;
      Grinlet) program=Grinlet.exe built="Grinlet as shipped" ;;
      *) program=${VARIANTS[$i]} built=${VARIANT_BUILT_AS[$i]} ;;
    esac
    paint=$(median_of "$starts" "$program" 3) idle=$(median_of "$starts" "$program" 4)
    echo "| ${program%.exe} | $built | $at | $paint ($(spread_of "$starts" "$program" 3)) | $idle ($(spread_of "$starts" "$program" 4)) | $(gap_of "$starts" "$program") | $(ratio "$paint" "$work_paint") | $(ratio "$idle" "$work_idle") |"
  done
}
BY_PROGRAM=$(cat <<EOF
Start-up by program${VARIANTS[*]:+ and variant}, in the same alternated runs (median of $RUNS starts, with the range; "paint → idle" is
the median of each start's own time from its first paint to its idle loop):

| Program | Built as | DPI | Start → first paint, ms | Start → idle loop, ms | Paint → idle, ms | First paint / same-work floor | Idle loop / same-work floor |
|---|---|---|---|---|---|---|---|
$(by_program_rows "$STARTS" 96)
$(by_program_rows "$STARTS_192" 192)
$(by_program_rows "$STARTS_288" 288)
EOF
)
MARKS_TABLE=$(cat <<EOF
Start-up step by step, from the instrumented copies (median of $RUNS starts; ms from process creation, and the step
since the mark before; these copies reached their first paint in $MARKS_PAINT ms (Grinlet) and $(median workmarks.exe 3) ms):

| Mark | Grinlet | step | Same-work floor | step |
|---|---|---|---|---|
$MARK_ROWS
EOF
)
STARTUP_ROWS=$(cat <<EOF
| **Start-up ratio Grinlet / same-work floor, first paint** | **$PAINT_RATIO** | 1 | | ≤ 1.05 | $(verdict "$GRINLET_PAINT" "$WORK_PAINT" 1.05) |
| **Start-up ratio Grinlet / same-work floor, idle loop** | **$IDLE_RATIO** | 1 | | ≤ 1.05 | $(verdict "$GRINLET_IDLE" "$WORK_IDLE" 1.05) |
| Start → first paint, median of $RUNS (range), ms | $GRINLET_PAINT ($(spread Grinlet.exe 3)) | $WORK_PAINT ($(spread work.exe 3)) | $FLOOR_PAINT ($(spread floor.exe 3)) | | |
| Start → idle message loop, median of $RUNS (range), ms | $GRINLET_IDLE ($(spread Grinlet.exe 4)) | $WORK_IDLE ($(spread work.exe 4)) | $FLOOR_IDLE ($(spread floor.exe 4)) | | |
| **Start-up ratio at 192 DPI, Grinlet / same-work floor at 192 DPI, first paint** | **$PAINT_RATIO_192** | 1 | | ≤ 1.05 | $(verdict "$GRINLET_PAINT_192" "$WORK_PAINT_192" 1.05) |
| **Start-up ratio at 192 DPI, Grinlet / same-work floor at 192 DPI, idle loop** | **$IDLE_RATIO_192** | 1 | | ≤ 1.05 | $(verdict "$GRINLET_IDLE_192" "$WORK_IDLE_192" 1.05) |
| Start → first paint at 192 DPI, median of $RUNS (range), ms | $GRINLET_PAINT_192 ($(spread_of "$STARTS_192" Grinlet.exe 3)) | $WORK_PAINT_192 ($(spread_of "$STARTS_192" work.exe 3)) | | | |
| Start → idle message loop at 192 DPI, median of $RUNS (range), ms | $GRINLET_IDLE_192 ($(spread_of "$STARTS_192" Grinlet.exe 4)) | $WORK_IDLE_192 ($(spread_of "$STARTS_192" work.exe 4)) | | | |
| **Start-up ratio at 288 DPI, Grinlet / same-work floor at 288 DPI, first paint** | **$PAINT_RATIO_288** | 1 | | ≤ 1.10 | $(verdict "$GRINLET_PAINT_288" "$WORK_PAINT_288" 1.10) |
| **Start-up ratio at 288 DPI, Grinlet / same-work floor at 288 DPI, idle loop** | **$IDLE_RATIO_288** | 1 | | ≤ 1.10 | $(verdict "$GRINLET_IDLE_288" "$WORK_IDLE_288" 1.10) |
| Start → first paint at 288 DPI, median of $RUNS (range), ms | $GRINLET_PAINT_288 ($(spread_of "$STARTS_288" Grinlet.exe 3)) | $WORK_PAINT_288 ($(spread_of "$STARTS_288" work.exe 3)) | | | |
| Start → idle message loop at 288 DPI, median of $RUNS (range), ms | $GRINLET_IDLE_288 ($(spread_of "$STARTS_288" Grinlet.exe 4)) | $WORK_IDLE_288 ($(spread_of "$STARTS_288" work.exe 4)) | | | |
| What the parts cost: ratio to the plain floor, first paint | $(ratio "$GRINLET_PAINT" "$FLOOR_PAINT") | $(ratio "$WORK_PAINT" "$FLOOR_PAINT") | 1 | | reference |
EOF
)
if [ -n "${BENCH_STARTS_ONLY:-}" ]; then
  TABLE=$(cat <<EOF
Grinlet benchmark, starts only, $(date -u +%Y-%m-%d), commit $(git log -1 --format=%h)$(git diff --quiet HEAD -- || echo " with uncommitted changes"), $(wine --version) on Xvfb, $(nproc) CPUs, load average $LOAD_BEFORE at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end

| Measure | Grinlet | Same-work floor | Plain floor | Target | Result |
|---|---|---|---|---|---|
$STARTUP_ROWS

$BY_PROGRAM

$MARKS_TABLE
EOF
)
  echo "$TABLE" | tee "$OUT/results-starts.md"
  exit 0
fi

# The Linux process that runs a Windows program under wine: the one whose first argument names the program.
unix_pid() {
  local p first
  for p in /proc/[0-9]*; do
    first=""
    IFS= read -r -d '' first 2>/dev/null <"$p/cmdline" || true
    first=${first##*[/\\]}
    [ "${first,,}" = "${1,,}" ] && { echo "${p#/proc/}"; return; }
  done
  return 0
}
# CPU time (user and system, all threads) in ms, and resident anonymous memory in KiB, of a Linux process.
CLOCK_TICK=$(getconf CLK_TCK)
cpu_ms() { awk -v tick="$CLOCK_TICK" '{ sub(/^.*\) /, ""); print ($12 + $13) * 1000 / tick }' "/proc/$1/stat"; }
rss_anon() { awk '$1 == "RssAnon:" { print $2 }' "/proc/$1/status"; }

echo "Session: Grinlet and the same-work floor side by side, ${IDLE} s idle shown, ${IDLE} s in the tray, $MENU_RUNS tray menus..." >&2
# session.exe says when to look; the figures are read here, from Linux, at that moment.
# (No tr in between: its buffered output would reach the loop only after the session has ended.)
SESSION=$(cd "$RUN" && wine "$ROOT/$OUT/tools/session.exe" GrinletMarks.exe work.exe "$IDLE" "$MENU_RUNS" |
  while read -r line; do
    line=${line%$'\r'}
    echo "$line"
    read -r kind phase rest <<<"$line"
    [ "$kind" = phase ] || continue
    for program in GrinletMarks.exe work.exe; do
      pid=$(unix_pid "$program")
      [ -n "$pid" ] && echo "linux $phase $program $(cpu_ms "$pid") $(rss_anon "$pid")"
    done
  done) || true
echo "$SESSION" >"$OUT/session.txt"
# A figure of the session: $1 phase, $2 program, $3 field (4: CPU ms, 5: RssAnon KiB).
linux() { echo "$SESSION" | awk -v f="$2" -v p="$1" -v n="$3" '$1 == "linux" && $2 == p && $3 == f { print $n }'; }
session_messages() { echo "$SESSION" | awk -v p="$1" '$1 == "messages" && $2 == p { print $3 }'; }
# CPU over one idle phase: $1 phase (shown, hidden), $2 program.
idle_cpu() {
  local begin end
  begin=$(linux "$1-begin" "$2" 4) end=$(linux "$1-end" "$2" 4)
  [ -n "$begin" ] && [ -n "$end" ] && awk -v a="$begin" -v b="$end" 'BEGIN { printf "%.0f", b - a }'
}
idle_messages() {
  local begin end
  begin=$(session_messages "$1-begin") end=$(session_messages "$1-end")
  [ -n "$begin" ] && [ -n "$end" ] && [ "$begin" -ge 0 ] && echo $((end - begin))
}
cpu_row() {
  local grinlet work result
  grinlet=$(idle_cpu "$1" GrinletMarks.exe) work=$(idle_cpu "$1" work.exe)
  if [ -z "$grinlet" ] || [ -z "$work" ]; then result="**not measured**"
  elif [ "$grinlet" -le "$work" ]; then result=met
  else result="**missed** by $((grinlet - work)) ms"; fi
  echo "| CPU time over ${IDLE} s idle, $2, ms | ${grinlet:-?} | ${work:-?} | | ≤ same-work floor | $result |"
}
messages_row() {
  local count result
  count=$(idle_messages "$1")
  if [ -z "$count" ]; then result="**not measured**"
  elif [ "$count" -eq 0 ]; then result=met
  else result="**missed**"; fi
  echo "| Messages handled by Grinlet's window procedures over ${IDLE} s idle, $2 | ${count:-?} | | | 0 | $result |"
}
# Resident anonymous memory: $1 label, $2 Grinlet's figure, $3 the floor's.
memory_row() {
  local result
  if [ -z "$2" ] || [ -z "$3" ] || [ "$2" -lt 0 ]; then result="**not measured**"
  elif [ $(($2 - $3)) -le 1024 ]; then result="met ($(($2 - $3)) KiB above)"
  else result="**missed** by $(($2 - $3 - 1024)) KiB"; fi
  echo "| Resident anonymous memory (RssAnon) $1, KiB | ${2:-?} | ${3:-?} | | ≤ same-work floor + 1024 | $result |"
}
idle_growth_row() {
  local grinlet work result
  grinlet=$(growth GrinletMarks.exe) work=$(growth work.exe)
  if [ -z "$grinlet" ]; then result="**not measured**"
  elif [ "$grinlet" -le 0 ]; then result=met
  else result="**missed**: +$grinlet KiB"; fi
  echo "| RssAnon growth over the $((2 * IDLE)) s idle, KiB | ${grinlet:-?} | ${work:-?} | | no growth | $result |"
}
growth() {
  local begin end
  begin=$(linux shown-begin "$1" 5) end=$(linux hidden-end "$1" 5)
  [ -n "$begin" ] && [ -n "$end" ] && echo $((end - begin))
}
menu_median() { echo "$SESSION" | awk -v p="$1" '$1 == "median-menu" && $2 == p { print $3 }'; }
menu_spread() { menu_spread_of "$SESSION" "$1"; }
menu_spread_of() {  # session output, program
  local values
  values=$(echo "$1" | awk -v p="$2" '$1 == "menu" && $2 == p && $3 >= 0 { print $3 }' | sort -n)
  [ -n "$values" ] && printf '%.0f–%.0f' "$(echo "$values" | head -n 1)" "$(echo "$values" | tail -n 1)"
}
GRINLET_MENU=$(menu_median GrinletMarks.exe) WORK_MENU=$(menu_median work.exe)
MENU_RATIO=$(ratio "${GRINLET_MENU:-0}" "${WORK_MENU:-0}")
SESSION_ERRORS=$(echo "$SESSION" | awk '$1 == "error"' | paste -sd';')

echo "Tray menus at 288 DPI: $MENU_RUNS of each program..." >&2
# Only the tray menus count here: the idle phases of this session are the shortest the session takes.
SESSION_288=$(cd "$RUN" && export WINEPREFIX=$("$ROOT/tests/wine-dpi-prefix.sh" 288) &&
  wine "$ROOT/$OUT/tools/session.exe" GrinletMarks.exe work.exe 1 "$MENU_RUNS" | tr -d '\r') || true
echo "$SESSION_288" >"$OUT/session-288dpi.txt"
menu_median_288() { echo "$SESSION_288" | awk -v p="$1" '$1 == "median-menu" && $2 == p { print $3 }'; }
GRINLET_MENU_288=$(menu_median_288 GrinletMarks.exe) WORK_MENU_288=$(menu_median_288 work.exe)
MENU_RATIO_288=$(ratio "${GRINLET_MENU_288:-0}" "${WORK_MENU_288:-0}")
SESSION_ERRORS=$(echo "$SESSION $SESSION_288" | awk '$1 == "error"' | paste -sd';')

# Each variant's tray menu, in a session of its own (its idle phases the shortest), against the other program's: a
# variant of Grinlet against the same-work floor, a variant of the floor against Grinlet's instrumented copy.
VARIANT_MENU_ROWS=""
for i in "${!VARIANTS[@]}"; do
  variant=${VARIANTS[$i]}
  if [[ ${VARIANT_BUILT_AS[$i]} == Grinlet* ]]; then against=work.exe pair=("$variant" work.exe)
  else against=GrinletMarks.exe pair=(GrinletMarks.exe "$variant"); fi
  echo "Tray menus of the variant ${variant%.exe}: $MENU_RUNS of it and of ${against%.exe}..." >&2
  VARIANT_SESSION=$(cd "$RUN" && wine "$ROOT/$OUT/tools/session.exe" "${pair[@]}" 1 "$MENU_RUNS" | tr -d '\r') || true
  echo "$VARIANT_SESSION" >"$OUT/session-${variant%.exe}.txt"
  mine=$(echo "$VARIANT_SESSION" | awk -v p="$variant" '$1 == "median-menu" && $2 == p { print $3 }')
  theirs=$(echo "$VARIANT_SESSION" | awk -v p="$against" '$1 == "median-menu" && $2 == p { print $3 }')
  VARIANT_MENU_ROWS+="| ${variant%.exe} | ${VARIANT_BUILT_AS[$i]} | ${mine:-?} ($(menu_spread_of "$VARIANT_SESSION" "$variant")) | ${against%.exe} | ${theirs:-?} ($(menu_spread_of "$VARIANT_SESSION" "$against")) | $([[ $against == work.exe ]] && ratio "${mine:-0}" "${theirs:-0}" || ratio "${theirs:-0}" "${mine:-0}") |"$'\n'
  SESSION_ERRORS+=$(echo "$VARIANT_SESSION" | awk '$1 == "error"' | paste -sd';')
done
VARIANT_MENUS=""
[ -z "$VARIANT_MENU_ROWS" ] || VARIANT_MENUS=$(cat <<EOF

Tray menus of the variants at 96 DPI, each in a session of its own beside the other program (median of $MENU_RUNS, with
the range, ms; the ratio is Grinlet's menu, or the variant of it, to the floor's, or the variant of it):

| Variant | Built as | Its menu | Beside | That menu | Grinlet / floor |
|---|---|---|---|---|---|
${VARIANT_MENU_ROWS%$'\n'}
EOF
)

echo "Decoding picture strips with Grinlet's PNG reader, $DECODES times each..." >&2
DECODE=$(cd "$RUN" && wine "$ROOT/$OUT/tools/decode.exe" "$DECODES" "${DECODE_FILES[@]}" | tr -d '\r') || true
echo "$DECODE" >"$OUT/decode.txt"
# One row for each strip: "decode NAME BYTES MEDIAN MIN MAX" from decode.exe.
decode_rows() {
  local size line
  for size in "${DECODE_SIZES[@]}"; do
    line=$(echo "$DECODE" | awk -v n="ImgList$size.png" '$1 == "decode" && $2 == n')
    if [ -n "$line" ]; then
      echo "$line" | awk -v s="$size" -v r="$DECODES" '{ printf "| Picture strip read by Grinlet'"'"'s PNG reader, %s px (%s bytes), median of %s (range), ms | %.2f (%.2f–%.2f) | | | | |\n", s, $3, r, $4, $5, $6 }'
    else
      echo "| Picture strip read by Grinlet's PNG reader, $size px | **not measured** | | | | |"
    fi
  done
  line=$(echo "$DECODE" | awk '$1 == "decode" && $2 == "ImgListEmoji.png"')
  if [ -n "$line" ]; then
    echo "$line" | awk -v r="$DECODES" '{ printf "| Large set'"'"'s strip (32 px truecolour, never shown, read at every start) read by Grinlet'"'"'s PNG reader (%s bytes), median of %s (range), ms | %.2f (%.2f–%.2f) | | | | |\n", $3, r, $4, $5, $6 }'
  else
    echo "| Large set's strip read by Grinlet's PNG reader | **not measured** | | | | |"
  fi
}

echo "Soak: $COPIES copies, $MENUS tray menus..." >&2
# Each sample line gains the resident anonymous memory that Linux sees at that moment (KiB; -1: not found).
SOAK=$(cd "$RUN" && wine "$ROOT/$OUT/tools/soak.exe" Grinlet.exe "$COPIES" "$MENUS" |
  while read -r line; do
    line=${line%$'\r'}
    if [[ "$line" == sample* ]]; then
      pid=$(unix_pid Grinlet.exe)
      echo "$line $([ -n "$pid" ] && rss_anon "$pid" || echo -1)"
    else
      echo "$line"
    fi
  done) || true
echo "$SOAK" >"$OUT/soak.txt"
sample() { echo "$SOAK" | awk -v l="$1" -v f="$2" '$1 == "sample" && $2 == l { print $f }'; }
LAST=after-menus
[ -n "$(sample after-menus 3)" ] || LAST=after-copies
# One soak row: $1 label, $2 field, $3 unit. A figure the system does not give (-1) is named, not printed as 0.
soak_row() {
  local before after
  before=$(sample before "$2") after=$(sample "$LAST" "$2")
  if [ -z "$before" ] || [ -z "$after" ]; then
    echo "| $1 | not measured (the soak failed) | | | no growth | **not measured** |"
  elif [ "$before" = -1 ] || [ "$after" = -1 ]; then
    echo "| $1 | no figure: $4 | | | no growth | not measurable${5:+ $5} |"
  else
    local half change later result="met"
    half=$(sample copies-half "$2")
    change=$((after - before)) later=$((after - ${half:-$before}))
    if [ "$change" -gt 0 ] && [ "$later" -le 0 ]; then
      result="+$change${3:+ $3} once, in the first half of the copies; none after"
    elif [ "$change" -gt 0 ]; then
      result="**missed**: +$change${3:+ $3} (+$later${3:+ $3} after the first half of the copies)"
    fi
    echo "| $1, before → after | $before → $after${3:+ $3} | | | no growth | $result |"
  fi
}

size_of() { stat -c %s "$1"; }
kib() { awk -v b="$1" 'BEGIN { printf "%.1f KiB", b / 1024 }'; }
dlls() { LC_ALL=C x86_64-w64-mingw32-objdump -p "$1" | awk '/DLL Name:/ { print $3 }' | sort -f | paste -sd' '; }
# DLLs that every Windows since 7 ships; anything else would have to travel with the program.
WINDOWS_DLLS="advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll"
foreign_dlls() {
  local d out=""
  for d in $(dlls "$1"); do
    [[ " $WINDOWS_DLLS " == *" ${d,,} "* ]] || out+="$d "
  done
  echo "${out% }"
}
SIZE32=$(size_of "$WIN32/Grinlet.exe") SIZE64=$(size_of "$WIN64/Grinlet.exe")
RSRC32=$((16#$(LC_ALL=C x86_64-w64-mingw32-objdump -h "$WIN32/Grinlet.exe" | awk '$2 == ".rsrc" { print $3 }')))
FOREIGN="$(foreign_dlls "$WIN32/Grinlet.exe") $(foreign_dlls "$WIN64/Grinlet.exe")"
FOREIGN=${FOREIGN# }; FOREIGN=${FOREIGN% }
SIZE_RESULT=met
[ "$SIZE32" -le "$LIMIT_32" ] || SIZE_RESULT="**missed** by $(kib $((SIZE32 - LIMIT_32)))"
COPIES_DONE=$(echo "$SOAK" | awk '$1 == "copies" { print $2 " copies, clipboard changed " $3 " times" }')
MENUS_DONE=$(echo "$SOAK" | awk '$1 == "menus" { print $3 " of " $2 " tray menus opened and closed" ($4 ? " (no tray icon)" : "") }')
SOAK_ERRORS=$(echo "$SOAK" | awk '$1 == "error"' | paste -sd';')

LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)
TABLE=$(cat <<EOF
Grinlet benchmark, $(date -u +%Y-%m-%d), commit $(git log -1 --format=%h)$(git diff --quiet HEAD -- || echo " with uncommitted changes"), $(wine --version) on Xvfb, $(nproc) CPUs, load average $LOAD_BEFORE at the start, $LOAD_AFTER at the end

| Measure | Grinlet | Same-work floor | Plain floor | Target | Result |
|---|---|---|---|---|---|
$STARTUP_ROWS
$(cpu_row shown "shown")
$(cpu_row hidden "hidden in the tray")
$(messages_row shown "shown")
$(messages_row hidden "hidden in the tray")
$(memory_row "after start" "$(linux shown-begin GrinletMarks.exe 5)" "$(linux shown-begin work.exe 5)")
$(memory_row "after the soak (Grinlet) and the session (floor)" "$(sample "$LAST" 10)" "$(linux end work.exe 5)")
$(idle_growth_row)
| Tray menu: the icon's left press → menu fully painted, median of $MENU_RUNS (range), ms | ${GRINLET_MENU:-?} ($(menu_spread GrinletMarks.exe)) | ${WORK_MENU:-?} ($(menu_spread work.exe)) | | | |
| Tray menu ratio Grinlet / same-work floor (both: title, separator, 23 emoticons with their pictures) | $MENU_RATIO | 1 | | ≤ 1.05 | $(verdict "${GRINLET_MENU:-0}" "${WORK_MENU:-0}" 1.05) |
| Tray menu at 288 DPI, median of $MENU_RUNS (range), ms | ${GRINLET_MENU_288:-?} ($(menu_spread_of "$SESSION_288" GrinletMarks.exe)) | ${WORK_MENU_288:-?} ($(menu_spread_of "$SESSION_288" work.exe)) | | | |
| Tray menu ratio at 288 DPI, Grinlet / same-work floor at 288 DPI (both: 23 emoticons, 48 px pictures) | $MENU_RATIO_288 | 1 | | ≤ 1.05 | $(verdict "${GRINLET_MENU_288:-0}" "${WORK_MENU_288:-0}" 1.05) |
$(decode_rows)
| Grinlet.exe, 32-bit (pictures: $(kib "$RSRC32") of resources) | $SIZE32 bytes ($(kib "$SIZE32")) | | | ≤ 512 KiB | $SIZE_RESULT |
| Grinlet.exe, 64-bit | $SIZE64 bytes ($(kib "$SIZE64")) | | | | |
| DLLs imported, 32-bit | $(dlls "$WIN32/Grinlet.exe") | | | Windows' own only | $([ -z "$FOREIGN" ] && echo met || echo "**missed**: $FOREIGN") |
| DLLs imported, 64-bit | $(dlls "$WIN64/Grinlet.exe") | | | Windows' own only | |
| Soak | ${COPIES_DONE:-copies not run}; ${MENUS_DONE:-menus not run}${SOAK_ERRORS:+; $SOAK_ERRORS} | | | | |
$(soak_row "GDI objects (GetGuiResources)" 3 "" "wine gives none (GetGuiResources answers 0)" "under wine")
$(soak_row "USER objects (GetGuiResources)" 4 "" "wine gives none (GetGuiResources answers 0)" "under wine")
$(soak_row "Windows of the process (a USER count)" 9 "")
$(soak_row "Kernel handles (GetProcessHandleCount)" 5 "" "wine gives none (the count is 0)" "under wine")
$(soak_row "Private memory (PrivateUsage)" 6 KiB "wine gives none (PrivateUsage is 0)" "under wine")
$(soak_row "Resident anonymous memory (RssAnon, read from Linux)" 10 KiB "the Linux process was not found")
$(soak_row "Working set (WorkingSetSize)" 7 KiB)
$(soak_row "Virtual size (VM counters)" 8 KiB)
${SESSION_ERRORS:+
Session errors: $SESSION_ERRORS}

$BY_PROGRAM
$VARIANT_MENUS

$MARKS_TABLE

Notes: the same-work floor (bench/work.cpp) is a plain Win32 program without any framework that does at start what a
user sees Grinlet do: a 120 × 300 window with the common-controls-6 manifest and Grinlet's font, a small-icon list of
the 23 emoticons with both picture sets from Grinlet's own resource files, the keyboard in the list, a simple status
bar and a notification-area icon with its tooltip; its icon's menu holds what Grinlet's does (the greyed title, a
separator and the 23 emoticons with their pictures at the list's size), each picture a bitmap of its own that the menu
draws itself, where Grinlet draws its pictures from its image list. The plain floor (bench/floor.cpp) is one empty
window of the same size: the reference for what those parts cost. All are built with the same toolchain and flags.
Variants (BENCH_VARIANTS) are built from the same sources with the switches named and started in the same turns as
the programs, at every DPI. bench/launcher.exe
starts each program in turn (one unmeasured start of each first) and takes QueryPerformanceCounter just before
CreateProcess; "idle" is WaitForInputIdle returning (the message loop waiting for the first time); "first paint" is
the first moment, polled every millisecond from outside without hooks, at which the program's window is visible and
neither it nor any window in it has anything left to paint (GetUpdateRect empty). The plain floor also times its own
first WM_PAINT from inside (median $FLOOR_SELF ms), which checks the outside observation. Session: bench/session.exe
runs Grinlet's instrumented copy (built with GRINLET_INSTRUMENT, which adds only the marks and the message count) and
the same-work floor side by side: ${IDLE} s shown without input, then both minimised to the tray and ${IDLE} s more,
then the tray menu of each opened $MENU_RUNS times in turn by the icon's callback message (a left press), timed until
the menu window has nothing left to paint, and closed with WM_CANCELMODE. CPU time (utime + stime) and RssAnon are
read from /proc of the Linux process that runs each program. Soak: bench/soak.exe drives the shipped program: it
selects each palette entry in turn (LVM_SETITEMSTATE) and copies it with Enter (key-up) or a double click,
alternately, and opens and closes the tray menu as the session does. The first 100 copies and 10 menus are not
counted; the figures are taken before and after the counted ones, the program idle. Picture strips: bench/decode.exe
reads each strip file $DECODES times with Grinlet's own PNG reader (png/), after one read that is not counted, and
times each read with QueryPerformanceCounter; making the bitmaps from the pixels is not in it.
EOF
)
echo "$TABLE" | tee "$OUT/results.md"
