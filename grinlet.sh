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
#   ./grinlet.sh stability [N [JOBS]]  runs each Windows-side and real-window test of the 64-bit build N times (10)
#                       in a row under Wine 8 and prints how many passed (tests/stability.sh); stability-wine10: Wine 10
#   ./grinlet.sh readme-pictures  takes the README's pictures of the palette and the tray menu (tools/readme-pictures.sh)
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A Japanese program: wine runs it in a Japanese locale (Shift-JIS code page, Japanese UI fonts).
export LANG=ja_JP.UTF-8
# Two wine prefixes inside the build tree: one for running the program, one for the tests, where
# windows are unmanaged (no window manager to wait for) and nothing the user does can interfere.
RUN_PREFIX="$ROOT/build/wine-run"
TEST_PREFIX="$ROOT/build/wine-test"
# The 32-bit tests' prefix, used by the i386 chroot's wine; the build tree has the same path in there.
export GRINLET_WINE32_PREFIX="$ROOT/build/wine32-test"
# Wine 10's prefix for the 64-bit tests: the second Windows, in the trixie chroot (tests/wine10/env.sh).
WINE10_PREFIX="$ROOT/build/wine10-test"
# How wine is reached: the host's for 64-bit programs; prepare_wine_prefix also serves the chroot's. WINE_NAME names that
# Wine for end_wine_server (tests/wine-server.sh): wine8, wine32 or wine10.
WINE_IN=()
WINE_NAME=wine8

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
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
}

build_all() {
  configure_and_build build/host
  # Tests on in both (bench/run.sh may have made these trees without them).
  configure_and_build build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DGRINLET_TESTS=ON \
    -DGRINLET_WINEPREFIX="$TEST_PREFIX"
  configure_and_build build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DGRINLET_TESTS=ON \
    -DGRINLET_WINEPREFIX="$GRINLET_WINE32_PREFIX"
}

# Wine takes its locale, and with it the ANSI code page (932), from the C library: without a
# compiled ja_JP.UTF-8 it falls back to English and code page 1252, and ANSI programs such as the
# help viewer then show Shift-JIS titles as mojibake. Compile it into the build tree when the
# system has none.
prepare_japanese_locale() {
  locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8' && return 0
  if [ ! -f build/locale/ja_JP.UTF-8/LC_CTYPE ]; then
    mkdir -p build/locale
    localedef -i ja_JP -f UTF-8 build/locale/ja_JP.UTF-8 || { echo "could not compile the ja_JP.UTF-8 locale" >&2; return 1; }
  fi
  export LOCPATH="$ROOT/build/locale"
}

source tests/xvfb.sh  # start_xvfb
source tests/wine-server.sh  # end_wine_server

# Creates the prefix on first use. $1: "test" for the test prefix, of which a copy is kept as it is made, before
# anything runs in it: "$WINEPREFIX-fresh", which tests/realwindow/traces.sh copies for a fresh prefix of its own in a
# second or two, where making one costs the time printed below, and its settings made again. A test prefix made
# before such copies were kept is made again.
prepare_wine_prefix() {
  if [ "${1:-}" = test ] && [ -f "$WINEPREFIX/system.reg" ] &&
     { [ ! -f "$WINEPREFIX-fresh/system.reg" ] || ! grep -q '^"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg"; }; then
    rm -rf "$WINEPREFIX" "$WINEPREFIX-fresh"
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the wine prefix $WINEPREFIX (first time only)..."
    local started=$SECONDS
    timeout -k 10 600 "${WINE_IN[@]}" wineboot -i >/dev/null 2>&1 || true
    # The window's Japanese font, as Debian's IPA fonts provide it.
    "${WINE_IN[@]}" wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /d 'IPAPGothic' /f >/dev/null 2>&1
    "${WINE_IN[@]}" wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /d 'IPAPGothic' /f >/dev/null 2>&1
    # Caption buttons are drawn with the Marlett font, which Debian's fonts-wine holds but wine
    # does not register: without it they show the letters 0, 1 and r.
    "${WINE_IN[@]}" wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /v 'Marlett (TrueType)' \
      /d 'Z:\usr\share\wine\fonts\marlett.ttf' /f >/dev/null 2>&1
    if [ "${1:-}" = test ]; then
      "${WINE_IN[@]}" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
      # A program that crashes reports it on its standard error and ends: the "Program Error" box would wait for a
      # click that no test gives, and the test with it.
      "${WINE_IN[@]}" wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    fi
    wait_wine_server "$WINE_NAME" "$WINEPREFIX" 120 "making the wine prefix" || return 1
    if [ "${1:-}" = test ]; then
      rm -rf "$WINEPREFIX-fresh"
      cp -a "$WINEPREFIX" "$WINEPREFIX-fresh.partial" && mv "$WINEPREFIX-fresh.partial" "$WINEPREFIX-fresh"
    fi
    echo "Made the wine prefix $WINEPREFIX in $((SECONDS - started)) s"
  fi
}

run_program() {
  local exe=build/win64/Grinlet.exe
  export WINEPREFIX="$RUN_PREFIX"
  prepare_japanese_locale
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    prepare_wine_prefix
    exec wine "$exe"
  fi
  # No display: prove the build on a private one, keep a screenshot, close the program.
  start_xvfb
  trap 'end_wine_server wine8 "$RUN_PREFIX"; kill $XVFB_PID 2>/dev/null || true' EXIT
  prepare_wine_prefix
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

# Every test layer; $1: "all" (both builds, both Wines) or "64" (the 64-bit build under Wine 8 only).
# The layers run side by side, each on a virtual display and in wine prefixes of its own (real-window tests take
# the focus and find windows by their titles), each with its output in build/logs/LAYER.log, printed whole when
# the layer ends. A layer that fails fails the command. Every test or start done again is listed at the end
# (build/retries.log, tests/retry.sh).
run_tests() {
  prepare_japanese_locale
  rm -rf build/realwindow/failures.log build/*/Testing/Temporary/LastTestsFailed.log build/retries.log
  start_layer wine8 run_wine8_layer
  if [ "$1" = all ]; then
    start_layer wine32 run_in_session tests/wine32/env.sh test-in-session wine32
    start_layer wine10 run_in_session tests/wine10/env.sh test-in-session wine10
  fi
  start_layer release run_release_layer
  start_layer mutation run_mutation_layer
  local failed=0
  wait_for_layers || failed=1
  [ $failed -eq 0 ] || print_failures
  print_retries || failed=1
  return $failed
}

# Runs a layer in the background, its output to its log. LAYERS maps each job to its layer.
declare -A LAYERS=()
start_layer() {  # NAME COMMAND...
  local name=$1; shift
  mkdir -p build/logs
  ("$@") >"build/logs/$name.log" 2>&1 &
  LAYERS[$!]=$name
  echo "-- layer $name started (log: build/logs/$name.log)"
}

# Prints each layer's log as it ends; fails when any layer failed.
wait_for_layers() {
  local failed=0 pid status name watcher
  watch_layers &
  watcher=$!
  while [ ${#LAYERS[@]} -gt 0 ]; do
    status=0
    wait -n -p pid "${!LAYERS[@]}" || status=$?
    name=${LAYERS[$pid]}
    unset "LAYERS[$pid]"
    cat "build/logs/$name.log"
    if [ $status -eq 0 ]; then echo "-- layer $name passed ($(elapsed) since the start)"
    else echo "-- layer $name FAILED ($(elapsed) since the start)"; failed=1; fi
  done
  # A watcher that is stopping a layer finishes with its processes first.
  if [ -e build/logs/stopping ]; then wait "$watcher" || true; else kill "$watcher" 2>/dev/null || true; fi
  return $failed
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

elapsed() { echo "$((SECONDS / 60)) min $((SECONDS % 60)) s"; }

# Starts this layer's own display; its wine servers and display end with it.
open_display() {  # TEST_PREFIX [SIZE]
  start_xvfb "${2:-}"
  trap "end_wine_servers '$1'; kill \$XVFB_PID 2>/dev/null || true" EXIT
}

# The 64-bit build under the host's Wine 8, after the host tests.
run_wine8_layer() {
  local failed=0
  export WINEPREFIX="$TEST_PREFIX"
  open_display "$TEST_PREFIX"
  prepare_wine_prefix test
  echo "== host tests"
  (cd build/host && ctest --output-on-failure --timeout 600) || failed=1
  echo "== Windows-side tests, 64-bit (Wine 8)"
  run_win64_ctest build/win64 || failed=1
  end_wine_servers "$TEST_PREFIX"
  echo "== real-window tests, 64-bit (Wine 8 on Xvfb)"
  RW_BUILDS=win64 bash tests/realwindow/run-all.sh || failed=1
  return $failed
}

# CTest over build/win64's test programs, from TREE (where CTest keeps this run's records). The programs keep
# their placement file beside themselves, so one run of them at a time: Wine 8's and Wine 10's take turns.
run_win64_ctest() {  # TREE [CTEST OPTIONS...]
  (cd "$1" && flock "$ROOT/build/win64/tests-running.lock" ctest --output-on-failure "${@:2}")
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
  [ "$(id -u)" -eq 0 ] || sudo=(sudo --preserve-env=LOCPATH,GRINLET_WINE32_PREFIX,GRINLET_I386_DIR,GRINLET_TRIXIE_DIR)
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
  [ -s build/realwindow/failures.log ] && cat build/realwindow/failures.log
  return 0
}

# Ends the wine servers of a test prefix and of its DPI copies, with every program they still run: a test
# that CTest stopped leaves its programs behind, and they must not reach into the next layer's windows.
end_wine_servers() {  # BASE_PREFIX
  local prefix
  for prefix in "$1" "$1"-dpi*; do
    [ -f "$prefix/system.reg" ] || continue
    end_wine_server "$WINE_NAME" "$prefix"
  done
}

# The layers that need a chroot, inside its session: the 32-bit build under Wine 8 in the i386 chroot, or the
# 64-bit build under Wine 10 in the trixie chroot.
run_tests_in_session() {  # wine32 | wine10
  local failed=0
  case "$1" in
    wine32)
      WINE_IN=(tests/wine32/env.sh exec) WINE_NAME=wine32
      export WINEPREFIX="$GRINLET_WINE32_PREFIX"
      open_display "$WINEPREFIX"
      prepare_wine_prefix test
      echo "== Windows-side tests, 32-bit (Wine 8 in the i386 chroot)"
      # Each test once: tests/wine32-run runs a program again only when the emulated wine server was shown to have
      # stopped answering (tests/retry.sh), and build/retries.log says so.
      (cd build/win32 && ctest --output-on-failure) || failed=1
      end_wine_servers "$WINEPREFIX"
      echo "== real-window tests, 32-bit (Wine 8 in the i386 chroot, on Xvfb)"
      RW_BUILDS=win32 bash tests/realwindow/run-all.sh || failed=1 ;;
    wine10)
      WINE_IN=(tests/wine10/env.sh exec) WINE_NAME=wine10
      export WINEPREFIX="$WINE10_PREFIX" GRINLET_WINE10_PREFIX="$WINE10_PREFIX"
      # A screen that holds the window at 300 % (360 x 900) whole: Wine 10 runs the DPI tests at 288 DPI.
      open_display "$WINEPREFIX" 1920x1200
      prepare_wine_prefix test
      echo "== real-window tests, 64-bit (Wine 10 in the trixie chroot, on Xvfb)"
      RW_BUILDS=win64-wine10 bash tests/realwindow/run-all.sh || failed=1
      end_wine_servers "$WINEPREFIX"
      echo "== Windows-side tests, 64-bit (Wine 10 in the trixie chroot)"
      # The same test programs as Wine 8's (wine-run takes them to Wine 10), the DPI tests at every step too, with
      # CTest's records of this run in a tree of their own whose tests are build/win64's.
      mkdir -p build/win64-wine10
      echo "subdirs(\"$ROOT/build/win64\")" >build/win64-wine10/CTestTestfile.cmake
      run_win64_ctest build/win64-wine10 || failed=1 ;;
  esac
  return $failed
}

# Each Windows-side and real-window test of the 64-bit build N times in a row (tests/stability.sh), under Wine 8 or,
# inside the trixie chroot's session, Wine 10.
run_stability() {  # wine8|wine10 N JOBS [TEST...]
  prepare_japanese_locale
  if [ "$1" = wine10 ]; then
    WINE_IN=(tests/wine10/env.sh exec) WINE_NAME=wine10
    export WINEPREFIX="$WINE10_PREFIX" GRINLET_WINE10_PREFIX="$WINE10_PREFIX"
  else
    export WINEPREFIX="$TEST_PREFIX"
  fi
  open_display "$WINEPREFIX"
  prepare_wine_prefix test
  end_wine_servers "$WINEPREFIX"
  bash tests/stability.sh "${@:2}"
}

# The README's pictures, on a private display large enough for the palette at 300 %, in the test prefix's settings.
take_readme_pictures() {
  export WINEPREFIX="$TEST_PREFIX"
  prepare_japanese_locale
  open_display "$TEST_PREFIX" 1600x1800
  prepare_wine_prefix test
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
  test-in-session) run_tests_in_session "$2" ;;   # started by "test" through tests/wine32/env.sh or wine10/env.sh
  stability) install_packages; build_all; run_stability wine8 "${2:-10}" "${3:-4}" "${@:4}" ;;
  stability-wine10) install_packages; build_all
    run_in_session tests/wine10/env.sh stability-in-session "${2:-10}" "${3:-4}" "${@:4}" ;;
  stability-in-session) run_stability wine10 "${@:2}" ;;   # started by stability-wine10 through tests/wine10/env.sh
  build) install_packages; build_all ;;
  release) install_packages; build_all; make_release ;;
  readme-pictures) install_packages; build_all; take_readme_pictures ;;
  *) echo "usage: $0 run|test|test64|build|release|readme-pictures|stability|stability-wine10" >&2; exit 2 ;;
esac
