#!/usr/bin/env bash
# Grinlet's one entry point on Debian 12:
#   ./grinlet.sh run    installs what is missing, builds, and starts Grinlet under wine
#   ./grinlet.sh test   installs what is missing, builds everything and runs every test
#   ./grinlet.sh build  builds only (host, win32, win64)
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

PACKAGES=(cmake ninja-build g++ g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest libgtest-dev
          wine wine64 xvfb xdotool xclip x11-utils imagemagick fonts-ipafont-gothic icewm locales)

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
  [ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
}

build_all() {
  configure_and_build build/host
  configure_and_build build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DGRINLET_WINEPREFIX="$TEST_PREFIX"
  configure_and_build build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DGRINLET_TESTS=OFF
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

# Starts a private X display in the background; sets DISPLAY and XVFB_PID.
start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    kill "$XVFB_PID" 2>/dev/null || true
  done
  echo "could not start Xvfb" >&2
  return 1
}

# Creates the prefix on first use. $1: "test" for the test prefix.
prepare_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the wine prefix $WINEPREFIX (first time only)..."
    wineboot -i >/dev/null 2>&1 || true
    # The window's Japanese font, as Debian's IPA fonts provide it.
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /d 'IPAPGothic' /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /d 'IPAPGothic' /f >/dev/null 2>&1
    if [ "${1:-}" = test ]; then
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    fi
    wineserver -w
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
  trap 'wineserver -k 2>/dev/null || true; kill $XVFB_PID 2>/dev/null || true' EXIT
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

run_tests() {
  export WINEPREFIX="$TEST_PREFIX"
  prepare_japanese_locale
  start_xvfb
  trap 'wineserver -k 2>/dev/null || true; kill $XVFB_PID 2>/dev/null || true' EXIT
  prepare_wine_prefix test
  local failed=0
  echo "== host tests"
  (cd build/host && ctest --output-on-failure) || failed=1
  echo "== Windows-side tests (wine)"
  (cd build/win64 && ctest --output-on-failure) || failed=1
  echo "== real-window tests (wine on Xvfb)"
  bash tests/realwindow/run-all.sh || failed=1
  return $failed
}

case "${1:-}" in
  run) install_packages; build_all; run_program ;;
  test) install_packages; build_all; run_tests ;;
  build) install_packages; build_all ;;
  *) echo "usage: $0 run|test|build" >&2; exit 2 ;;
esac
