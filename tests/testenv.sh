# What every test under Wine stands on: the target it runs on (tests/targets/NAME.sh: its Wine, prefix, trees, screen
# and limits), the Japanese locale, and the target's test prefix, made once and never run in itself: each test runs in
# a copy of its own. Source it.
#   load_target TARGET          reads tests/targets/TARGET.sh (or TARGET, a path to such a file); paths made absolute
#   japanese_locale             sets LOCPATH to a compiled ja_JP.UTF-8 when the system has none
#   make_test_prefix            makes the target's test prefix when it is missing or of another recipe
#   copy_test_prefix COPY       a prefix of a test's own at COPY, as the test prefix was made
TESTENV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# KEY=VALUE lines only, so that CMake reads the same files (cmake/TestTargets.cmake).
load_target() {  # TARGET
  local file=$1
  [[ "$file" == */* ]] || file="$TESTENV_ROOT/tests/targets/$1.sh"
  [ -f "$file" ] || { echo "no test target '$1' (tests/targets/)" >&2; return 2; }
  source "$TESTENV_ROOT/tests/targets/limits.sh"
  source "$file"
  local key
  for key in TARGET_PROGRAMS TARGET_TESTS TARGET_PREFIX; do
    [[ "${!key}" == /* ]] || printf -v "$key" '%s' "$TESTENV_ROOT/${!key}"
  done
  # The commands: their first word from the root unless it is a command on the PATH.
  read -r -a TARGET_WINE_COMMAND <<<"$TARGET_WINE"
  read -r -a TARGET_WINESERVER_COMMAND <<<"$TARGET_WINESERVER"
  [[ "${TARGET_WINE_COMMAND[0]}" != */* || "${TARGET_WINE_COMMAND[0]}" == /* ]] ||
    TARGET_WINE_COMMAND[0]=$TESTENV_ROOT/${TARGET_WINE_COMMAND[0]}
  [[ "${TARGET_WINESERVER_COMMAND[0]}" != */* || "${TARGET_WINESERVER_COMMAND[0]}" == /* ]] ||
    TARGET_WINESERVER_COMMAND[0]=$TESTENV_ROOT/${TARGET_WINESERVER_COMMAND[0]}
  TARGET_FILE=$file
}

# Wine takes its locale, and with it the ANSI code page (932), from the C library: without a compiled ja_JP.UTF-8 it
# falls back to English and code page 1252. Compiled into the build tree when the system has none.
japanese_locale() {
  locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8' && return 0
  local locales="$TESTENV_ROOT/build/locale"
  if [ ! -f "$locales/ja_JP.UTF-8/LC_CTYPE" ]; then
    mkdir -p "$locales"
    # Tests started side by side compile it once.
    flock "$locales.lock" bash -c '[ -f "$1/ja_JP.UTF-8/LC_CTYPE" ] || localedef -i ja_JP -f UTF-8 "$1/ja_JP.UTF-8"' \
      sh "$locales" || { echo "could not compile the ja_JP.UTF-8 locale" >&2; return 1; }
  fi
  export LOCPATH=$locales
}

# What a test prefix is made with; a prefix made from another recipe (or before the tests ran in copies) is made again.
TEST_PREFIX_RECIPE="test prefix 2: fonts, Marlett, unmanaged windows, no crash dialog"

# The target's test prefix, made when missing, once even when tests start side by side. Prints how long it took.
make_test_prefix() {
  local prefix=$TARGET_PREFIX
  [ "$(cat "$prefix/made" 2>/dev/null)" = "$TEST_PREFIX_RECIPE" ] && return 0
  mkdir -p "$(dirname "$prefix")"
  flock "$prefix.lock" bash -c 'source "$1" && load_target "$2" && make_test_prefix_now' sh "${BASH_SOURCE[0]}" \
    "$TARGET_FILE"
}

make_test_prefix_now() {
  local prefix=$TARGET_PREFIX started=$SECONDS
  [ "$(cat "$prefix/made" 2>/dev/null)" = "$TEST_PREFIX_RECIPE" ] && return 0
  source "$TESTENV_ROOT/tests/wine-server.sh"
  japanese_locale
  echo "Creating the wine prefix $prefix (first time only)..."
  rm -rf "$prefix" "$prefix-fresh" "$prefix"-dpi*
  export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ja_JP.UTF-8
  local wine=("${TARGET_WINE_COMMAND[@]}") failed=0
  timeout -k 10 600 "${wine[@]}" wineboot -i >/dev/null 2>&1 || true
  # The window's Japanese font, as Debian's IPA fonts provide it.
  "${wine[@]}" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /d 'IPAPGothic' /f >/dev/null 2>&1 || failed=1
  "${wine[@]}" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /d 'IPAPGothic' /f >/dev/null 2>&1 || failed=1
  # Caption buttons are drawn with the Marlett font, which Debian's fonts-wine holds but wine does not register:
  # without it they show the letters 0, 1 and r.
  "${wine[@]}" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /v 'Marlett (TrueType)' \
    /d 'Z:\usr\share\wine\fonts\marlett.ttf' /f >/dev/null 2>&1 || failed=1
  # Windows unmanaged: no window manager to wait for.
  "${wine[@]}" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || failed=1
  # A program that crashes reports it on its standard error and ends: the "Program Error" box would wait for a click
  # that no test gives, and the test with it.
  "${wine[@]}" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || failed=1
  wait_wine_server "$prefix" 120 "making the wine prefix" || failed=1
  [ "$failed" -eq 0 ] && [ -f "$prefix/system.reg" ] ||
    { echo "could not make the wine prefix $prefix" >&2; rm -rf "$prefix"; return 1; }
  echo "$TEST_PREFIX_RECIPE" >"$prefix/made"
  echo "Made the wine prefix $prefix in $((SECONDS - started)) s"
}

# A copy of the test prefix for one test, in a fraction of a second: the system's DLLs (630 of its 700 MB, which no
# program without administrator rights writes) are linked, everything else is copied.
copy_test_prefix() {  # COPY
  local system32=drive_c/windows/system32
  rm -rf "$1"
  mkdir -p "$1"
  tar -C "$TARGET_PREFIX" --exclude="./$system32" --exclude=./made -cf - . | tar -C "$1" -xf - &&
    { [ ! -d "$TARGET_PREFIX/$system32" ] || cp -al "$TARGET_PREFIX/$system32" "$1/$system32"; }
}
