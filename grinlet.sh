#!/usr/bin/env bash
# Grinlet's one entry point on Debian 12:
#   ./grinlet.sh run    installs what is missing, builds, and starts Grinlet under wine
#   ./grinlet.sh test   installs what is missing, builds everything and runs every test: on the 64-bit build
#                       under the host's Wine 8 and under Wine 10 (in an amd64 Debian 13 chroot, see
#                       tests/wine10/env.sh), and on the 32-bit one (in an i386 chroot, see tests/wine32/env.sh)
#   ./grinlet.sh test64 the 64-bit build under the host's Wine 8 only, for machines that cannot build the chroots
#   ./grinlet.sh build  builds only (host, win32, win64)
#   ./grinlet.sh release  builds the 32-bit program and packs build/dist/Grinlet-<version>-win32.zip
#                       and its SHA-256 sums file, build/dist/SHA256SUMS
#   ./grinlet.sh stability [N [REGEX]]  runs the tests of the 64-bit build under Wine 8 (those whose names match
#                       REGEX) N times (10), as the test command runs them, and prints how many times each passed;
#                       stability-wine10: under Wine 10, in the trixie chroot's session
#   ./grinlet.sh readme-pictures  takes the README's pictures of the palette and the tray menu (tools/readme-pictures.sh)
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A Japanese program: wine runs it in a Japanese locale (Shift-JIS code page, Japanese UI fonts).
export LANG=ja_JP.UTF-8
# The wine prefix for running the program; each test target's (tests/targets) has a test prefix of its own.
RUN_PREFIX="$ROOT/build/wine-run"
source tests/testenv.sh  # load_target, japanese_locale, make_test_prefix

PACKAGES=(cmake ninja-build g++ g++-mingw-w64-i686 g++-mingw-w64-x86-64 g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32
          googletest libgtest-dev
          wine wine64 fonts-wine xvfb xdotool xclip x11-utils imagemagick fonts-ipafont-gothic icewm
          locales debootstrap file python3 git libpng-dev zlib1g-dev)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

configure_and_build() {  # $1: build folder, then cmake arguments
  local dir=$1; shift
  # cmake keeps the compiler that a tree was first made with: a Windows tree made with the posix thread model's
  # compiler (before the toolchain files named the win32 model's) is configured afresh.
  grep -qs '^set(CMAKE_CXX_COMPILER ".*-posix")$' "$dir"/CMakeFiles/*/CMakeCXXCompiler.cmake && set -- --fresh "$@"
  # Always configured, so that a tree made with other settings gets today's (quick when nothing changed).
  # A toolchain file counts only when a tree is first made: cmake's warning that a later configure did not use it is
  # no warning.
  cmake -S . -B "$dir" -G Ninja --no-warn-unused-cli "$@" >/dev/null
  cmake --build "$dir"
}

build_all() {
  configure_and_build build/host
  # Tests on in both (bench/run.sh may have made these trees without them).
  configure_and_build build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DGRINLET_TESTS=ON \
    -DGRINLET_TARGET=win64
  configure_and_build build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DGRINLET_TESTS=ON \
    -DGRINLET_TARGET=win32
  # Wine 10 runs build/win64's programs; its tests have a tree of their own, in which nothing is compiled.
  cmake -S tests/targets -B build/win64-wine10 -G Ninja -DGRINLET_TARGET=win64-wine10 >/dev/null
}

prepare_japanese_locale() { japanese_locale; }

source tests/xvfb.sh  # start_xvfb
source tests/wine-server.sh  # end_wine_server, wait_wine_server

# The prefix for running the program, made on first use.
prepare_run_prefix() {
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  echo "Creating the wine prefix $WINEPREFIX (first time only)..."
  timeout -k 10 600 wineboot -i >/dev/null 2>&1 || true
  # The window's Japanese font, as Debian's IPA fonts provide it.
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /d 'IPAPGothic' /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /d 'IPAPGothic' /f >/dev/null 2>&1
  # Caption buttons are drawn with the Marlett font, which Debian's fonts-wine holds but wine
  # does not register: without it they show the letters 0, 1 and r.
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /v 'Marlett (TrueType)' \
    /d 'Z:\usr\share\wine\fonts\marlett.ttf' /f >/dev/null 2>&1
  wait_wine_server "$WINEPREFIX" 120 "making the wine prefix"
}

run_program() {
  local exe=build/win64/Grinlet.exe
  export WINEPREFIX="$RUN_PREFIX"
  prepare_japanese_locale
  load_target win64   # the host's Wine
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    prepare_run_prefix
    exec wine "$exe"
  fi
  # No display: prove the build on a private one, keep a screenshot, close the program.
  start_xvfb
  trap 'end_wine_server "$RUN_PREFIX"; kill $XVFB_PID 2>/dev/null || true' EXIT
  prepare_run_prefix
  icewm >/dev/null 2>&1 &
  wine "$exe" &
  local pid=$! window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Grinlet$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "Grinlet did not open a window" >&2; exit 1; }
  sleep 2
  mkdir -p build/screenshots
  import -window root build/screenshots/grinlet.png
  # Close it the way a user would: the window's close command (Alt+F4 through the window manager).
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus "$window" >/dev/null 2>&1 || true
  xdotool key alt+F4
  for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" || true
  echo "Grinlet started and was closed again (no display was available)."
  echo "Screenshot: $ROOT/build/screenshots/grinlet.png"
}

# Every test layer; $1: "all" (both builds, every Wine) or "64" (the 64-bit build under Wine 8 only).
# The layers run side by side, each with its output in build/logs/LAYER.log; a layer's tests run side by side too,
# each on a virtual display and in a wine prefix of its own (tests/run-test). The command prints a layer's summary when
# it ends, its whole log only when it fails, and at the end one table of the layers, one line "N passed, M failed" and
# every test done again (build/retries.log, tests/retry.sh). A layer that fails fails the command.
run_tests() {
  prepare_japanese_locale
  rm -rf build/*/Testing/Temporary/LastTestsFailed.log build/retries.log build/*/runs
  start_layer host run_host_layer
  start_layer wine8 run_target_layer win64
  if [ "$1" = all ]; then
    start_layer wine32 run_in_session tests/wine32/env.sh test-in-session win32
    start_layer wine10 run_in_session tests/wine10/env.sh test-in-session win64-wine10
  fi
  start_layer release run_release_layer
  start_layer mutation run_mutation_layer
  local failed=0
  wait_for_layers || failed=1
  print_table || failed=1
  [ $failed -eq 0 ] || print_failures
  print_retries || failed=1
  return $failed
}

# Runs a layer in the background, its output to its log. LAYERS maps each job to its layer; LAYER_STARTED and
# LAYER_ENDED hold its times, LAYER_STATUS how it ended.
declare -A LAYERS=() LAYER_STARTED=() LAYER_ENDED=() LAYER_STATUS=()
LAYER_ORDER=()
start_layer() {  # NAME COMMAND...
  local name=$1; shift
  mkdir -p build/logs
  ("$@") >"build/logs/$name.log" 2>&1 &
  LAYERS[$!]=$name
  LAYER_STARTED[$name]=$SECONDS
  LAYER_ORDER+=("$name")
  echo "-- layer $name started (log: build/logs/$name.log)"
}

# As each layer ends: its summary, or its whole log when it failed. Fails when any layer failed.
wait_for_layers() {
  local failed=0 pid status name watcher
  watch_layers &
  watcher=$!
  while [ ${#LAYERS[@]} -gt 0 ]; do
    status=0
    wait -n -p pid "${!LAYERS[@]}" || status=$?
    name=${LAYERS[$pid]}
    unset "LAYERS[$pid]"
    LAYER_ENDED[$name]=$SECONDS
    LAYER_STATUS[$name]=$status
    if [ $status -eq 0 ]; then
      echo "-- layer $name passed ($(elapsed) since the start): $(layer_summary "$name")"
    else
      echo "-- layer $name FAILED ($(elapsed) since the start); its log, build/logs/$name.log:"
      sed 's/^/   /' "build/logs/$name.log"
      failed=1
    fi
  done
  # A watcher that is stopping a layer finishes with its processes first.
  if [ -e build/logs/stopping ]; then wait "$watcher" || true; else kill "$watcher" 2>/dev/null || true; fi
  return $failed
}

# A layer's counts as "PASSED FAILED": CTest's closing line for a layer of CTest tests ("N% tests passed, M tests
# failed out of T"), otherwise the layer as one test.
layer_counts() {  # NAME
  local log="build/logs/$1.log" line total failed
  line=$(grep -aE '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    echo "$((total - failed)) $failed"
  elif [ "${LAYER_STATUS[$1]}" -eq 0 ]; then echo "1 0"
  else echo "0 1"; fi
}

# What a layer that passed says of itself: CTest's closing line, or its log's last line.
layer_summary() {  # NAME
  local log="build/logs/$1.log"
  grep -aE '^[0-9]+% tests passed' "$log" | tail -n 1 | grep . || tail -n 1 "$log" | cut -c1-200 | grep . ||
    echo "(its log is empty)"
}

# The closing table: each layer, its tests passed and failed, its time; then the whole run's line.
print_table() {
  local name counts passed=0 failed=0
  echo "== layers"
  printf '   %-14s %7s %7s %9s\n' layer passed failed time
  for name in "${LAYER_ORDER[@]}"; do
    [ -n "${LAYER_ENDED[$name]:-}" ] || continue
    if [[ "$name" == *-system ]]; then   # the build of a chroot: no tests
      printf '   %-14s %7s %7s %9s\n' "$name" - - "$(minutes $((LAYER_ENDED[$name] - LAYER_STARTED[$name])))"
      [ "${LAYER_STATUS[$name]}" -eq 0 ] || failed=$((failed + 1))
      continue
    fi
    counts=$(layer_counts "$name")
    printf '   %-14s %7s %7s %9s\n' "$name" ${counts} \
      "$(minutes $((LAYER_ENDED[$name] - LAYER_STARTED[$name])))"
    passed=$((passed + ${counts% *})) failed=$((failed + ${counts#* }))
  done
  echo "$passed passed, $failed failed (in $(elapsed))"
  [ "$failed" -eq 0 ]
}

# Beside wait_for_layers: every 5 minutes, which layers still run and the last line of each one's log, so that a long
# log shows where the time goes while the layers' own logs wait for their ends. A layer still running
# GRINLET_LAYER_LIMIT minutes (75) after the command began is stopped, with every process it started, and so fails,
# its log printed: each of its tests has a limit of its own, so such a layer hangs outside them, and a run that
# ends so says where, well before a CI job's 90 minutes.
watch_layers() {
  local limit=$((${GRINLET_LAYER_LIMIT:-75} * 60)) began=$SECONDS pid running
  while sleep 20; do
    running=""
    for pid in "${!LAYERS[@]}"; do kill -0 "$pid" 2>/dev/null && running="$running $pid"; done
    [ -n "$running" ] || return 0
    if [ "$SECONDS" -ge "$limit" ]; then
      touch build/logs/stopping
      for pid in $running; do
        echo "-- layer ${LAYERS[$pid]} has not ended $(elapsed) after the start; its processes:"
        process_tree "$pid" | xargs -r ps -o pid=,etimes=,args= -p | cut -c1-200 | sed 's/^/   /' || true
        end_process_tree "$pid"
      done
      rm -f build/logs/stopping
      return 0
    fi
    [ $(((SECONDS - began) % 300)) -lt 20 ] && [ $((SECONDS - began)) -ge 300 ] || continue
    for pid in $running; do
      echo "-- $(elapsed) since the start: layer ${LAYERS[$pid]} still runs; its log's last line:" \
        "$(tail -n 1 "build/logs/${LAYERS[$pid]}.log" | cut -c1-160)"
    done
  done
}

# A process and all its descendants, one pid a line.
process_tree() {  # PID
  echo "$1"
  local child
  for child in $(ps -o pid= --ppid "$1"); do process_tree "$child"; done
}

# Ends a process and its descendants: TERM first, so that a chroot session unmounts what it mounted, KILL 30 s later.
end_process_tree() {  # PID
  local pids
  pids=$(process_tree "$1")
  kill -TERM $pids 2>/dev/null || true
  sleep 30
  kill -KILL $pids 2>/dev/null || true
}

minutes() { echo "$(($1 / 60)) min $(($1 % 60)) s"; }
elapsed() { minutes "$SECONDS"; }

# Starts a display of the caller's own; it ends with the caller.
open_display() {  # [SIZE]
  start_xvfb "${1:-}"
  trap "kill \$XVFB_PID 2>/dev/null || true" EXIT
}

# The host tests, one at a time, on a display of their own.
run_host_layer() {
  open_display
  echo "== host tests"
  (cd build/host && ctest --output-on-failure --timeout 600)
}

# How many tests of a layer run side by side: a third of the CPUs (GRINLET_TEST_JOBS says otherwise), as the three
# Wines' layers run at once.
test_jobs() { echo "${GRINLET_TEST_JOBS:-$(( $(nproc) / 3 > 0 ? $(nproc) / 3 : 1 ))}"; }

# Every test of a target (Windows-side and real-window) in its tree, side by side, its prefix made first.
run_target_layer() {  # TARGET [CTEST OPTIONS...]
  load_target "$1"
  make_test_prefix || return 1
  echo "== the tests of $1 ($TARGET_WINE_NAME), $(test_jobs) side by side"
  (cd "$TARGET_TESTS" && ctest --output-on-failure -j "$(test_jobs)" "${@:2}")
}

# The chroots, when missing or incomplete, built while the programs are compiled (downloads and disk, mostly);
# a session waits for its chroot's build. Should the compile fail, the builds still run to their end.
build_systems() {
  rm -rf build/logs
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo --preserve-env=GRINLET_I386_DIR,GRINLET_TRIXIE_DIR)
  start_layer i386-system "${sudo[@]}" tests/wine32/env.sh build
  start_layer trixie-system "${sudo[@]}" tests/wine10/env.sh build
}

# The layers that need a chroot, run inside its session (which builds the chroot first when it is missing).
run_in_session() {  # ENV_SCRIPT GRINLET_COMMAND...
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo --preserve-env=LOCPATH,GRINLET_I386_DIR,GRINLET_TRIXIE_DIR,GRINLET_TEST_JOBS)
  "${sudo[@]}" "$1" session ./grinlet.sh "${@:2}"
}

# Every test or start done again, each after the probe that showed the emulated wine server not answering
# (tests/retry.sh); the run fails when a repeat had no such probe before it, or CTest ran a test twice.
print_retries() {
  source tests/retry.sh
  if [ -s build/retries.log ]; then
    echo "== retries"
    cat build/retries.log
  else
    echo "== retries: none"
  fi
  retry_check build/host build/win64 build/win32 build/win64-wine10
}

# What failed in any layer, once more at the end of a long log.
print_failures() {
  echo "== what failed"
  local list
  for list in build/*/Testing/Temporary/LastTestsFailed.log; do
    [ -s "$list" ] && sed "s|^|${list%%/Testing/*}: test |" "$list"
  done
  return 0
}

# The tests under Wine of a target N times, each round as the test command runs them (tests/run-test, side by side), and how many
# times each passed: one line a test, "NAME PASSED/N", and a last line with how many passed every round.
run_stability() {  # TARGET N [REGEX]
  prepare_japanese_locale
  load_target "$1"
  make_test_prefix || return 1
  local runs=$2 round started=$SECONDS results
  results=$(mktemp)
  echo "== stability: the tests of $1 $runs times, $(test_jobs) side by side ($(git rev-parse --short HEAD), $(date -u +%F))"
  # The tests under Wine: Windows-side test programs and real-window scripts (cmake/TestTargets.cmake labels them).
  local only=(-L '^(program|script)$' ${3:+-R "$3"})
  (cd "$TARGET_TESTS" && ctest -N "${only[@]}") | sed -n 's/^ *Test *#[0-9]*: //p' | sort >"$results.names"
  [ -s "$results.names" ] || { echo "stability: no test named ${3:-}" >&2; return 1; }
  for round in $(seq "$runs"); do
    (cd "$TARGET_TESTS" && rm -f Testing/Temporary/LastTestsFailed.log &&
      ctest -j "$(test_jobs)" "${only[@]}" >"$TARGET_TESTS/Testing/stability.$round.log" 2>&1) || true   # counted below
    sed 's/^[0-9]*://' "$TARGET_TESTS/Testing/Temporary/LastTestsFailed.log" 2>/dev/null >>"$results" || true
    echo "   round $round of $runs: $(grep -aE '^[0-9]+% tests passed' "$TARGET_TESTS/Testing/stability.$round.log")"
  done
  local name failures all=0 every=0
  while read -r name; do
    failures=$(grep -cxF "$name" "$results" || true)
    echo "$name $((runs - failures))/$runs"
    all=$((all + 1)); [ "$failures" -ne 0 ] || every=$((every + 1))
  done <"$results.names"
  rm -f "$results" "$results.names"
  echo "== stability: $every of $all tests passed $runs of $runs, in $(minutes $((SECONDS - started)))"
  [ "$every" -eq "$all" ]
}

# The README's pictures, on a private display large enough for the palette at 300 %, beside the test prefix of the
# host's Wine (tools/readme-pictures.sh makes a prefix of its own at each scaling beside it).
take_readme_pictures() {
  load_target win64
  export WINEPREFIX="$TARGET_PREFIX"
  prepare_japanese_locale
  open_display 1600x1800
  make_test_prefix
  bash tools/readme-pictures.sh
}

# Each refusal of the picture-strip reader and of the placement file's reader weakened in turn (left out, each part of
# its condition, each limit moved by one), the readers' host tests run against each (tests/mutation.py), in a build
# tree of its own. It runs beside the emulated layers at
# a lower priority: it takes a few minutes, they take the most.
run_mutation_layer() {
  echo "== mutation check of the readers' host tests"
  nice -n 10 python3 tests/mutation.py build/mutation
}

# The release zip, packed and checked.
run_release_layer() {
  echo "== release zip"
  make_release && bash tests/release.sh
}

# The release a user downloads, packed from the 32-bit build tree, and its SHA-256 sums file.
make_release() {
  rm -rf build/dist
  python3 tools/release/pack-release.py build/win32 build/dist >/dev/null
  echo "Release: $(ls "$ROOT"/build/dist/*.zip)"
  echo "SHA-256: $ROOT/build/dist/SHA256SUMS"
}

case "${1:-}" in
  run) install_packages; build_all; run_program ;;
  test) install_packages; build_systems; build_all; run_tests all ;;
  test64) install_packages; rm -rf build/logs; build_all; run_tests 64 ;;
  test-in-session) run_target_layer "$2" ;;   # started by "test" through tests/wine32/env.sh or wine10/env.sh
  stability) install_packages; build_all; run_stability win64 "${2:-10}" "${3:-}" ;;
  stability-wine10) install_packages; build_all
    run_in_session tests/wine10/env.sh stability-in-session win64-wine10 "${2:-10}" "${3:-}" ;;
  stability-in-session) run_stability "${@:2}" ;;   # started by stability-wine10 through tests/wine10/env.sh
  build) install_packages; build_all ;;
  release) install_packages; build_all; make_release ;;
  readme-pictures) install_packages; build_all; take_readme_pictures ;;
  *) echo "usage: $0 run|test|test64|build|release|readme-pictures|stability|stability-wine10" >&2; exit 2 ;;
esac
