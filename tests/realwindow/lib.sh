# Shared steps of the real-window tests: start the built Grinlet.exe under wine on the test
# display, find its window, drive it with xdotool, read the X clipboard, check how it ended.
# Source it from a test script. Each script is a CTest test of every target (rw.NAME.TARGET, cmake/TestTargets.cmake),
# run by tests/run-test, which gives it its display, a prefix of its own and GRINLET_TARGET (tests/targets): run one with
# `ctest -R rw.NAME` in the target's tree. A script that runs programs only through rw_start, rw_wine and
# rw_build_helper works on every target unchanged.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$ROOT/tests/testenv.sh"
[ -n "${GRINLET_TARGET:-}" ] && [ -n "${DISPLAY:-}" ] && [ -n "${WINEPREFIX:-}" ] ||
  { echo "$(basename "$0"): run it through CTest (ctest -R rw.$(basename "$0" .sh)), which runs it by tests/run-test" >&2
    exit 2; }
load_target "$GRINLET_TARGET"
source "$ROOT/tests/wine-server.sh"
# The target as the scripts name it: the build, its Wine, the compiler of helper programs, the pause for the program to
# answer a key, the DPIs of the scaling test.
RW_BUILD=$TARGET_NAME RW_WINE_NAME=$TARGET_WINE_NAME RW_CXX=$TARGET_CXX RW_SETTLE=$TARGET_SETTLE RW_DPIS=$TARGET_DPIS
RW_WINE=("${TARGET_WINE_COMMAND[@]}")
RW_WINESERVER=("${TARGET_WINESERVER_COMMAND[@]}")
EXE=${RW_EXE:-$TARGET_PROGRAMS/Grinlet.exe}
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
RW_CLEANUPS=()
trap 'rw_cleanup' EXIT

# A script's own clean-up, run at its end before lib.sh's own (last added, first run): a script adds to the list and
# never replaces the trap.
rw_on_exit() {  # COMMAND (a line for eval)
  RW_CLEANUPS=("$1" "${RW_CLEANUPS[@]}")
}

rw_cleanup() {
  local step
  for step in "${RW_CLEANUPS[@]}"; do eval "$step" || true; done
  RW_CLEANUPS=()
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
  # Inside a command substitution an exit ends only that subshell, whose caller could take it for an answer ("no
  # box"): the script itself is ended.
  [ "$BASH_SUBSHELL" -eq 0 ] || kill -TERM $$
  exit 1
}

# Runs COMMAND until it succeeds, for up to SECONDS by the clock; fails when they have passed without.
rw_within() {  # SECONDS COMMAND...
  local until=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.25
  done
}

# Starts a Windows program in the background in DIRECTORY; its exit code goes to EXIT_FILE when it ends. Sets RW_BG_PID.
rw_background() {  # DIRECTORY EXIT_FILE PROGRAM [ARGUMENTS...]
  local directory=$1 exit_file=$2
  shift 2
  rm -f "$exit_file"
  # The exit code goes to a file: a command substitution cannot wait for a process of this shell that ends while it
  # looks.
  (cd "$directory" && "${RW_WINE[@]}" "$@"; echo $? >"$exit_file") &
  RW_BG_PID=$!
}

# Presses a mouse button at a screen point, as a person does: the pointer there first, then the click.
rw_click_at() {  # X Y [BUTTON [REPEAT]]
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool click --repeat "${4:-1}" --delay 120 "${3:-1}"; sleep 0.8
}

# Whether a Grinlet window is shown: "yes" or "no".
rw_window_shown() { [ -n "$(xdotool search --onlyvisible --name '^Grinlet$' 2>/dev/null)" ] && echo yes || echo no; }

# How many menus are open.
rw_open_menu_count() { rw_open_menu_heights | grep -c . || true; }

# Grinlet's icon in wine's tray window, its first: just inside its left edge, below its caption. Sets ICON_X, ICON_Y.
rw_tray_icon_point() {
  local tray X Y WIDTH HEIGHT SCREEN WINDOW
  tray=$(rw_wait_tray) || fail "the tray window did not appear"
  eval "$(xdotool getwindowgeometry --shell "$tray")"
  ICON_X=$((X + 13)) ICON_Y=$((Y + HEIGHT - 14))
}

# How many icons the notification area holds (trayicons.cpp).
rw_tray_icons() {
  [ -x "$RW_DIR/trayicons.exe" ] || rw_build_helper trayicons
  rw_wine "$RW_DIR/trayicons.exe" | tr -d '\r'
}

# Where the palette's list shows its items on screen (listrect.cpp): sets LIST_LEFT LIST_TOP LIST_RIGHT LIST_BOTTOM.
rw_list_rect() {
  [ -x "$RW_DIR/listrect.exe" ] || rw_build_helper listrect
  read -r LIST_LEFT LIST_TOP LIST_RIGHT LIST_BOTTOM < <(rw_wine "$RW_DIR/listrect.exe" | tr -d '\r') \
    || fail "the palette's list was not found"
}

# Clicks the minimise box of the program's window (RW_WINDOW unless told), left of the maximise and close boxes.
rw_minimise() {  # [WINDOW]
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "${1:-$RW_WINDOW}")"
  rw_click_at $((X + WIDTH - 50)) $((Y + 12))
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
# finds another copy running. A start that ends so, while no Grinlet window and no other Grinlet process was seen, fails
# as only a server that has gone would make it fail: tests/run-test then probes the server (the one door).
# RW_START_ONCE: set by a test of the single instance, where a start that ends with exit code 0 is what a wrong
# "already running" decision looks like: such a start is never the server's fault.
rw_start() {
  rw_start_attempt "$@" || fail "${RW_FAILED:-the program did not start}"
  rw_wait_input
}

# What a step saw when it failed as only a wine server that has gone would make it fail, for tests/run-test's probe.
rw_suspect() {  # WHAT
  printf '%s\n' "$1" >"$GRINLET_SUSPECT_FILE"
}

# Waits until the program's window is there and the program waits for input (the wait of waitidle.exe: up to 10 s for
# the window, 60 s more for the input).
rw_wait_input() {
  rw_build_helper waitidle
  rw_wine "$RW_DIR/waitidle.exe" TGrinletForm && return 0
  rw_suspect "the program's window was not found waiting for input"
  fail "the program did not come to wait for input"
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
  rw_background "${1:-$(dirname "$program")}" "$RW_EXIT" "$program"
  RW_PID=$RW_BG_PID
  RW_WINDOW=$(RW_SEEN=$seen rw_wait_program_window) && { rm -f "$seen"; return 0; }
  [ -s "$RW_EXIT" ] || { RW_FAILED="the program's window did not appear"; rm -f "$seen"; return 1; }
  RW_FAILED="the program ended with exit code $(cat "$RW_EXIT") before its window appeared"
  if [ -s "$seen" ]; then
    RW_FAILED="$RW_FAILED, while a Grinlet window or another Grinlet process was there ($(cat "$seen")): not repeated"
  elif [ -z "${RW_START_ONCE:-}" ]; then
    # As a program ends whose wine server has gone away under it: with exit code 0, or 1 after "recvmsg: Connection
    # reset by peer" (a start that met its prefix's server ending after the program before it). The probe decides.
    rw_suspect "the program ended with exit code $(cat "$RW_EXIT") before its window appeared, with no other Grinlet there"
  fi
  rm -f "$seen"
  return 1
}

# Starts the program through wine's "start" with its options (/min: the show command of a shortcut set
# to run minimised) and returns at once: no window may show. The exit code goes where rw_start puts it.
rw_start_with() {  # START_OPTIONS...
  rw_background "$RW_DIR" "$RW_EXIT" start /wait "$@" /unix "$RW_DIR/Grinlet.exe"
  RW_PID=$RW_BG_PID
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
    # Under a name of its own: tests run side by side may build the same helper at once.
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

# Prints an open message box's owner and texts (see boxtext.cpp) and succeeds; returns 1 when no box has this title
# (boxtext's own "no box"). Any other end of boxtext.exe fails the test: a box it cannot look for is not absent.
rw_box_texts() {  # TITLE
  [ -x "$RW_DIR/boxtext.exe" ] || rw_build_helper boxtext
  local status=0
  rw_wine "$RW_DIR/boxtext.exe" "$1" || status=$?
  [ "$status" -le 1 ] || fail "boxtext.exe could not look for a box '$1' (exit code $status)"
  return "$status"
}

# Whether no message box with this title is open; fails the test when boxtext.exe cannot tell.
rw_no_box() {  # TITLE
  ! rw_box_texts "$1" >/dev/null
}

# Waits up to 60 s (a start of boxtext.exe takes seconds under emulation) until a message box with this title is open;
# prints its owner and texts.
rw_wait_box() {  # TITLE
  local texts
  rw_within 60 rw_box_open "$1" || return 1
  printf '%s' "$RW_BOX"
}
rw_box_open() { RW_BOX=$(rw_box_texts "$1"); }   # TITLE: sets RW_BOX

# The help viewer as helptext.cpp reads it: text | where TEXT | close | boxes (see there). Returns 1 when there is no
# viewer (or no such text); any other end of helptext.exe fails the test.
rw_viewer() {  # COMMAND [TEXT]
  [ -x "$RW_DIR/helptext.exe" ] || rw_build_helper helptext
  local status=0
  rw_wine "$RW_DIR/helptext.exe" "$@" | tr -d '\r'
  status=${PIPESTATUS[0]}
  [ "$status" -le 1 ] || fail "helptext.exe could not read the help viewer (exit code $status)"
  return "$status"
}
rw_close_viewer() { rw_viewer close >/dev/null || true; }

# Waits for a shown window that "xdotool search" finds with these options; prints its id.
# RW_GIVE_UP_ON: a file whose appearance with content ends the wait at once, as failed.
rw_wait_search() {  # SEARCH_OPTIONS...
  local id until=$((SECONDS + 90))
  # Up to 90 s: a cold start of wine under emulation (the 32-bit build) now and then takes far longer
  # than its usual few seconds. The wait ends as soon as the window shows.
  while [ "$SECONDS" -lt "$until" ]; do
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
  local id look=0 until=$((SECONDS + 90))
  # Up to 90 s, as rw_wait_search.
  while [ "$SECONDS" -lt "$until" ]; do
    id=$(xdotool search --onlyvisible --name '^Grinlet$' 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    if [ -n "${RW_SEEN:-}" ] && [ ! -s "$RW_SEEN" ] && { [ -s "$RW_EXIT" ] || [ $((look % 4)) = 1 ]; }; then
      rw_grinlet_seen "$RW_PID" && echo "while it started" >"$RW_SEEN"
    fi
    [ -s "$RW_EXIT" ] && return 1
    look=$((look + 1))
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
  wine_server_ends_within "$WINEPREFIX" "$TEST_END_LIMIT" ||
    { rw_suspect "the wine server had not ended $TEST_END_LIMIT s after the program"
      fail "the wine server had not ended $TEST_END_LIMIT s after the program, before Grinlet's Windows version was set"; }
  if [ -n "${1:-}" ]; then
    rw_wine reg add "$RW_VERSION_KEY" /v Version /d "$1" /f >/dev/null 2>&1 && return 0
  else
    rw_wine reg delete "$RW_VERSION_KEY" /f >/dev/null 2>&1 && return 0
    rw_wine reg query "$RW_VERSION_KEY" >/dev/null 2>&1 || return 0   # no such key: nothing to put back
  fi
  rw_suspect "reg did not write to the registry"
  fail "cannot set Grinlet's Windows version${1:+ to $1}"
}

# Both wait as a person would for the program to answer: longer under emulation (RW_SETTLE, the target's TARGET_SETTLE),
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

# Waits up to 30 s for the program to end; prints its exit code.
rw_wait_exit() {
  rw_within 30 test -s "$RW_EXIT" || fail "the program did not end within 30 s"
  cat "$RW_EXIT"
  rm -f "$RW_EXIT"
}

# Prints what COMMAND prints once that is EXPECTED, or what it prints after 10 s: for states that the
# program reaches a little later under emulation (a menu opening, a window coming back).
rw_until() {  # EXPECTED COMMAND...
  local expected=$1 value until=$((SECONDS + 10)); shift
  while :; do
    value=$("$@")
    [ "$value" = "$expected" ] || [ "$SECONDS" -ge "$until" ] && break
    sleep 0.25
  done
  printf '%s' "$value"
}

# Asks for help as a person does: F1 in the focused palette.
rw_press_f1() {
  rw_focus
  rw_keys F1
}

# A fresh prefix of the script's own: a whole copy of the test prefix as it was made (the test's own prefix shares the
# system's DLLs with it), whose system folders the script may change; WINEPREFIX from now on, PREFIX its path. At the
# end its server goes, and the prefix with it.
rw_fresh_prefix() {
  [ -f "$GRINLET_FRESH_PREFIX/system.reg" ] || fail "no test prefix at $GRINLET_FRESH_PREFIX to copy"
  PREFIX="$RW_DIR.prefix"
  rw_on_exit '[ "$WINEPREFIX" != "$PREFIX" ] || end_wine_server "$PREFIX"; rm -rf "$PREFIX"'
  local copied=$SECONDS
  cp -a "$GRINLET_FRESH_PREFIX" "$PREFIX" || fail "the test prefix could not be copied"
  echo "a fresh prefix, copied in $((SECONDS - copied)) s: $PREFIX"
  export WINEPREFIX=$PREFIX
}

# Clicks the middle of the palette's status bar, which makes it the active window as a person would (a window manager
# takes Alt+F4 for itself, a viewer may have taken the foreground).
rw_click_status_bar() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$RW_WINDOW")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 6)) click 1
  sleep "$RW_SETTLE"
}

# Starts the program with the pointer resting at POINTER_X POINTER_Y, where the shell says the mouse actions happen.
rw_start_at_pointer() {
  xdotool mousemove "$POINTER_X" "$POINTER_Y"
  rw_start
}

# The shell's side of the notification area, from another process (traysend.cpp): a coprocess, SHELL_SENDS, that sends
# the icon what it is told as a shell does, and answers what it is asked. A step goes at POINTER_X POINTER_Y unless it
# says where ("STEP X Y").
rw_start_traysend() {
  rw_build_helper traysend
  coproc SHELL_SENDS { rw_wine "$RW_DIR/traysend.exe"; }
}
rw_tray_ask() {  # STEP [X Y]: traysend's answer, or "" when it gave none within 60 s
  local reply=""
  echo "$1 ${2:-$POINTER_X} ${3:-$POINTER_Y}" >&"${SHELL_SENDS[1]}"
  read -r -t 60 reply <&"${SHELL_SENDS[0]}" || true
  printf '%s' "${reply%$'\r'}"
}
rw_tray_send() {  # STEP...: each at the pointer, or "STEP X Y"
  local step reply
  for step; do
    # shellcheck disable=SC2086
    reply=$(rw_tray_ask $step)
    [ "$reply" = sent ] || fail "traysend: ${reply:-no answer}"
  done
}
rw_foreground() { rw_tray_ask foreground; }   # the class of the foreground window
rw_foreground_other() { [ "$(rw_foreground)" = "#32770" ] && echo box || echo other; }

# Another window takes the keyboard from the open box: the notification area's, as a click there gives it the X focus.
# The X focus is first put on the box, where Wine may not have put it yet: a focus that does not move tells Wine
# nothing.
rw_box_behind() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Grinlet$' 2>/dev/null); do
    [ "$w" = "$RW_WINDOW" ] || xdotool windowfocus "$w" 2>/dev/null || true
  done
  sleep "$RW_SETTLE"
  xdotool windowfocus "$(rw_tray_window)"
  [ "$(rw_until other rw_foreground_other)" = other ] || fail "the box stayed in front"
}

# A key held as a person holds it.
rw_press_key() { xdotool keydown "$1"; sleep 0.5; xdotool keyup "$1"; }

# Copies the first emoticon, "Smile", with Enter in the focused palette (the copy happens as the key comes up).
rw_copy_first() {
  rw_focus
  rw_keys Home
  rw_press_key Return
}

# Quits through the main menu: the context menu of the focused palette, then its exit item.
rw_quit_from_menu() {
  rw_focus
  rw_keys shift+F10
  rw_keys x
}
