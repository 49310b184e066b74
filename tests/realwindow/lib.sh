# Shared steps of the real-window tests: start the built Grinlet.exe under wine on the test
# display, find its window, drive it with xdotool, read the X clipboard, check how it ended.
# Source it from a test script; it expects DISPLAY and WINEPREFIX (./grinlet.sh test sets both).
# RW_BUILD chooses the build and its wine: win64 (default), win64-wine10 or win32 (see wine.sh); a script that runs
# programs only through rw_start, rw_wine and rw_build_helper works on all of them unchanged.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$ROOT/tests/realwindow/wine.sh"
source "$ROOT/tests/retry.sh"  # retry_once: the one door for doing anything again
EXE=${RW_EXE:-$ROOT/build/$RW_TREE/Grinlet.exe}
SHOTS="$ROOT/build/screenshots/$RW_BUILD"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ja_JP.UTF-8
mkdir -p "$SHOTS"
echo "($RW_BUILD: $EXE)"

# A private folder holding a copy of the program, so that its Grinlet.ini is the test's own. It is
# inside the build tree, which the 32-bit wine sees at the same path.
mkdir -p "$ROOT/build/realwindow"
RW_DIR=$(mktemp -d "$ROOT/build/realwindow/run.XXXXXX")
cp "$EXE" "$RW_DIR/Grinlet.exe"
RW_PID=""
RW_EXIT="$RW_DIR.exit"   # the program's exit code, written by the shell that started it
trap 'rw_cleanup' EXIT

rw_cleanup() {
  if [ -n "$RW_PID" ]; then
    pkill -P "$RW_PID" 2>/dev/null || true
    kill "$RW_PID" 2>/dev/null || true
  fi
  rm -rf "$RW_DIR" "$RW_EXIT"
}

fail() {
  echo "FAIL: $*" >&2
  # What the screen held, for a failure seen only in a CI log.
  if [ -s "$RW_EXIT" ]; then echo "  the program had ended with exit code $(cat "$RW_EXIT")" >&2
  elif [ -n "$RW_PID" ]; then echo "  the program was still running" >&2; fi
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "  window shown: '$(xdotool getwindowname "$w" 2>/dev/null)'" >&2
  done
  rw_screenshot "failure-$(basename "$0" .sh)" >/dev/null 2>&1 || true
  exit 1
}

check_eq() {  # description, expected, actual
  [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
  echo "ok: $1"
}

# Starts the program and waits for its window.
# Returns once the program waits for input: under emulation (the 32-bit build) its window shows well
# before its start-up ends, and keys typed in between would be lost.
# $1: the current directory to start it in (default: the program's own folder).
# RW_PROGRAM: the copy of the program to start (default: $RW_DIR/Grinlet.exe).
# A wine process whose wine server goes away ends at once with exit code 0, showing nothing; so does Grinlet when it
# finds another copy running. A start that ends so, while no Grinlet window and no other Grinlet process was seen, is
# made once more only when tests/retry.sh's probe shows the emulated wine server gone or not answering.
# RW_START_ONCE: set by a test of the single instance, where a start that ends with exit code 0 is what a wrong
# "already running" decision looks like: such a start is then never repeated.
rw_start() {
  retry_once "$RW_WINE_NAME" "$WINEPREFIX" "real-window test $(basename "$0") ($RW_BUILD): the start of Grinlet" \
    rw_start_attempt "$@" || fail "${RW_FAILED:-the program did not start}"
  rw_wait_input
}

# Waits until the program's window is there and the program waits for input (the wait of waitidle.exe: up to 10 s for
# the window, 60 s more for the input), through the one door.
rw_wait_input() {
  rw_build_helper waitidle
  retry_once "$RW_WINE_NAME" "$WINEPREFIX" "real-window test $(basename "$0") ($RW_BUILD): the wait for Grinlet's input" \
    rw_wait_idle_attempt || fail "the program did not come to wait for input"
}

# Whether a Grinlet window (shown or not) is on the display, or a Grinlet process in this prefix that the start whose
# shell is $1 did not make.
rw_grinlet_seen() {  # STARTED_PID
  local proc name parent depth
  [ -n "$(xdotool search --name '^Grinlet$' 2>/dev/null | head -n 1)" ] && return 0
  name=$(basename "${RW_PROGRAM:-$RW_DIR/Grinlet.exe}")
  for proc in $(grep -lsaF "$name" /proc/[0-9]*/cmdline); do
    proc=${proc%/cmdline}
    { tr '\0' '\n' <"$proc/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    parent=${proc#/proc/}
    for depth in $(seq 12); do
      [ "$parent" = "$1" ] || [ "$parent" = "$$" ] && continue 2   # the start's own shell, wine or emulator
      parent=$(awk '/^PPid:/ {print $2}' "/proc/$parent/status" 2>/dev/null)
      [ -n "$parent" ] && [ "$parent" -gt 1 ] || break
    done
    return 0
  done
  return 1
}

rw_start_attempt() {  # [DIRECTORY]
  local program=${RW_PROGRAM:-$RW_DIR/Grinlet.exe} seen="$RW_DIR.seen"
  rm -f "$RW_EXIT" "$seen"
  rw_grinlet_seen 0 && echo "before the start" >"$seen"
  # The exit code goes to a file: rw_wait_exit runs in a command substitution, which cannot wait
  # for a process of this shell that ends while it looks.
  (cd "${1:-$(dirname "$program")}" && "${RW_WINE[@]}" "$program"; echo $? >"$RW_EXIT") &
  RW_PID=$!
  retry_note_servers "$WINEPREFIX"
  RW_WINDOW=$(RW_SEEN=$seen rw_wait_program_window) && { rm -f "$seen"; return 0; }
  retry_note_servers "$WINEPREFIX"
  [ -s "$RW_EXIT" ] || { RW_FAILED="the program's window did not appear"; rm -f "$seen"; return 1; }
  RW_FAILED="the program ended with exit code $(cat "$RW_EXIT") before its window appeared"
  if [ -s "$seen" ]; then
    RW_FAILED="$RW_FAILED, while a Grinlet window or another Grinlet process was there ($(cat "$seen")): not repeated"
  elif [ -z "${RW_START_ONCE:-}" ]; then
    # As a program ends whose wine server has gone away under it: with exit code 0, or 1 after "recvmsg: Connection
    # reset by peer" (a start that met its prefix's server ending after the program before it). The probe decides.
    RETRY_SUSPECT="the program ended with exit code $(cat "$RW_EXIT") before its window appeared, with no other Grinlet there"
  fi
  rm -f "$seen"
  return 1
}

# Its window is found by its class (waitidle.exe waits for it up to 10 s), then waitidle.exe waits until the program
# takes input.
rw_wait_idle_attempt() {
  rw_wine "$RW_DIR/waitidle.exe" TGrinletForm && return 0
  RETRY_SUSPECT="the program's window was not found waiting for input"
  return 1
}

# Starts the program through wine's "start" with its options (/min: the show command of a shortcut set
# to run minimised) and returns at once: no window may show. The exit code goes where rw_start puts it.
rw_start_with() {  # START_OPTIONS...
  rm -f "$RW_EXIT"
  (cd "$RW_DIR" && "${RW_WINE[@]}" start /wait "$@" /unix "$RW_DIR/Grinlet.exe"; echo $? >"$RW_EXIT") &
  RW_PID=$!
}

# Runs a Windows program (a path or a wine built-in such as winepath) in the wine that runs the program.
rw_wine() { "${RW_WINE[@]}" "$@"; }

# Puts a helper program, this folder's NAME.cpp built for the program's architecture, at $RW_DIR/NAME.exe.
# Built once into build/realwindow/<build>/ and again only when its source or a shared header changes.
rw_build_helper() {  # NAME
  local source="$ROOT/tests/realwindow/$1.cpp" built="$ROOT/build/realwindow/$RW_BUILD/$1.exe"
  local newest; newest=$(ls -t "$source" "$ROOT"/tests/realwindow/*.h | head -n 1)
  if [ ! "$built" -nt "$newest" ]; then
    mkdir -p "$(dirname "$built")"
    # Under a name of its own: tests run side by side (tests/stability.sh) may build the same helper at once.
    "$RW_CXX" -std=c++20 -Wall -Wextra -Werror -O1 -municode -static -o "$built.$$.new" "$source" \
      && mv "$built.$$.new" "$built" || fail "the helper $1.exe did not build"
  fi
  cp "$built" "$RW_DIR/$1.exe"
}

# Builds a helper DLL of the test's own (NAME.cpp, a DllMain) for the build's architecture; copies it to DESTINATION.
rw_build_dll() {  # NAME DESTINATION
  local source="$ROOT/tests/realwindow/$1.cpp" built="$ROOT/build/realwindow/$RW_BUILD/$1.dll"
  if [ ! "$built" -nt "$source" ]; then
    mkdir -p "$(dirname "$built")"
    "$RW_CXX" -std=c++20 -Wall -Wextra -Werror -O1 -shared -static -o "$built.$$.new" "$source" \
      && mv "$built.$$.new" "$built" || fail "the helper $1.dll did not build"
  fi
  cp "$built" "$2"
}

# Prints an open message box's owner and texts (see boxtext.cpp); fails when no box has this title.
rw_box_texts() {  # TITLE
  [ -x "$RW_DIR/boxtext.exe" ] || rw_build_helper boxtext
  rw_wine "$RW_DIR/boxtext.exe" "$1"
}

# Waits until a message box with this title is open; prints its owner and texts.
rw_wait_box() {  # TITLE
  local texts
  for _ in $(seq 60); do
    texts=$(rw_box_texts "$1") && { printf '%s' "$texts"; return 0; }
    sleep 0.25
  done
  return 1
}

# Waits for a shown window that "xdotool search" finds with these options; prints its id.
# RW_GIVE_UP_ON: a file whose appearance with content ends the wait at once, as failed.
rw_wait_search() {  # SEARCH_OPTIONS...
  local id
  # Up to 90 s: a cold start of wine under emulation (the 32-bit build) now and then takes far longer
  # than its usual few seconds. The wait ends as soon as the window shows.
  for _ in $(seq 360); do
    id=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    [ -n "${RW_GIVE_UP_ON:-}" ] && [ -s "$RW_GIVE_UP_ON" ] && return 1
    sleep 0.25
  done
  return 1
}

# Waits for a window whose title matches; prints its id.
rw_wait_window() { rw_wait_search --name "$1"; }

# Waits for the window of the program that rw_start started; prints its id. Fails at once when the program ends.
# RW_SEEN: a file that gets a line when, meanwhile, a Grinlet window or another Grinlet process is there (rw_start).
rw_wait_program_window() {
  local id look
  for look in $(seq 360); do
    id=$(xdotool search --onlyvisible --name '^Grinlet$' 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    if [ -n "${RW_SEEN:-}" ] && [ ! -s "$RW_SEEN" ] && { [ -s "$RW_EXIT" ] || [ $((look % 4)) = 1 ]; }; then
      rw_grinlet_seen "$RW_PID" && echo "while it started" >"$RW_SEEN"
    fi
    [ -s "$RW_EXIT" ] && return 1
    sleep 0.25
  done
  return 1
}

# With no window manager, wine shows tray icons in a small window of its explorer.exe at the top-left corner
# of the screen: Wine 8 names it "Wine System Tray", Wine 10 gives it no name. Prints its id when it is shown.
rw_tray_window() { xdotool search --onlyvisible --classname '^explorer\.exe$' 2>/dev/null | head -n 1 || true; }
rw_wait_tray() { rw_wait_search --classname '^explorer\.exe$'; }

# The open menus, one a line as "X Y WIDTH HEIGHT" on the screen: the visible windows without a name that are taller
# than a tooltip, and neither the root window nor wine's tray window (which has no name under Wine 10).
rw_open_menus() {
  local w tray X Y WIDTH HEIGHT SCREEN WINDOW
  tray=$(rw_tray_window)
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ] && [ "$w" != "$tray" ] || continue
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -lt 1024 ] && [ "$HEIGHT" -gt 40 ] && echo "$X $Y $WIDTH $HEIGHT"
  done
  return 0
}
# The open menus' heights, one a line.
rw_open_menu_heights() { rw_open_menus | awk '{print $4}'; }

# Gives each open menu the X focus, as a person's window manager would, so that keys reach it.
rw_menu_focus() {
  local w tray; tray=$(rw_tray_window)
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ] && [ "$w" != "$tray" ] || continue
    xdotool windowfocus "$w" 2>/dev/null || true
  done
  sleep "$RW_SETTLE"
}

# Sets the Windows version that the prefix reports to Grinlet.exe (win7, win10 ...), where a test needs one:
# the prefix's own is Windows 7 in Wine 8's default prefix and Windows 10 in Wine 10's. Without VERSION, the
# prefix's own again: the other scripts share the prefix, so a script that sets one puts it back at its end.
RW_VERSION_KEY='HKCU\Software\Wine\AppDefaults\Grinlet.exe'
rw_windows_version() {  # [VERSION]
  # Right after the program has ended, its wine server may be shutting down as reg reaches it (seen under emulation:
  # "recvmsg: Connection reset by peer"): reg waits until that server has ended.
  timeout -k 5 60 "${RW_WINESERVER[@]}" -w 2>/dev/null || true
  retry_once "$RW_WINE_NAME" "$WINEPREFIX" "real-window test $(basename "$0") ($RW_BUILD): Grinlet's Windows version ${1:-put back}" \
    rw_windows_version_attempt "$@" || fail "cannot set Grinlet's Windows version${1:+ to $1}"
}

rw_windows_version_attempt() {  # [VERSION]
  retry_note_servers "$WINEPREFIX"
  if [ -n "${1:-}" ]; then
    rw_wine reg add "$RW_VERSION_KEY" /v Version /d "$1" /f >/dev/null 2>&1 && return 0
  else
    rw_wine reg delete "$RW_VERSION_KEY" /f >/dev/null 2>&1 && return 0
    rw_wine reg query "$RW_VERSION_KEY" >/dev/null 2>&1 || return 0   # no such key: nothing to put back
  fi
  RETRY_SUSPECT="reg did not write to the registry"
  return 1
}

# Both wait as a person would for the program to answer: longer under emulation (RW_SETTLE, wine.sh),
# where keys typed while a window is still becoming active are lost.
rw_focus() { xdotool windowfocus --sync "${1:-$RW_WINDOW}" 2>/dev/null || true; sleep "$RW_SETTLE"; }

rw_keys() { xdotool key --delay 80 "$@"; sleep "$RW_SETTLE"; }

# Presses the left button at one screen point, moves in two steps and lets go at another.
rw_drag() {  # fromX fromY toX toY
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool mousedown 1; sleep 0.3
  xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2)); sleep 0.3
  xdotool mousemove "$3" "$4"; sleep 0.3
  xdotool mouseup 1; sleep 0.5
}

rw_geometry() {  # "left top width height" of the program's window as the X server shows it
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$RW_WINDOW")"
  echo "$X $Y $WIDTH $HEIGHT"
}

rw_clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }

rw_screenshot() {  # name
  import -window root "$SHOTS/$1.png"
  echo "$SHOTS/$1.png"
}

# Waits for the program to end; prints its exit code.
rw_wait_exit() {
  for _ in $(seq 120); do
    [ -s "$RW_EXIT" ] && break
    sleep 0.25
  done
  [ -s "$RW_EXIT" ] || fail "the program did not end"
  cat "$RW_EXIT"
  rm -f "$RW_EXIT"
}

# Prints what COMMAND prints once that is EXPECTED, or what it prints after 10 s: for states that the
# program reaches a little later under emulation (a menu opening, a window coming back).
rw_until() {  # EXPECTED COMMAND...
  local expected=$1 value; shift
  for _ in $(seq 40); do
    value=$("$@")
    [ "$value" = "$expected" ] && break
    sleep 0.25
  done
  printf '%s' "$value"
}

# Quits through the main menu: the context menu of the focused palette, then its exit item.
rw_quit_from_menu() {
  rw_focus
  rw_keys shift+F10
  rw_keys x
}
