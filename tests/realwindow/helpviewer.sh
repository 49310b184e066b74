#!/usr/bin/env bash
# Which help viewer F1 starts: the one in the Windows folder, where Windows keeps it (Windows 7 and 8.1 with WinHelp
# installed), before the one in System32, where Wine keeps it. In a fresh prefix of its own, a viewer of the test's
# own (planted.exe, which leaves NAME.ran beside itself) stands in both folders: F1 starts the Windows folder's and not
# System32's; with only System32's there, F1 starts that one. The prefix reports Windows 7 to the program, where F1
# opens the help viewer (Windows 10 hands the page to the browser: help-folders.sh).
source "$(dirname "$0")/lib.sh"

# A fresh prefix: a copy of the test prefix as it was made (grinlet.sh keeps it), whose system folders this script may
# change; the test prefix, which the other scripts share, keeps its own viewer.
TEMPLATE="$WINEPREFIX-fresh"
[ -f "$TEMPLATE/system.reg" ] || fail "no fresh copy of the test prefix at $TEMPLATE: the test command keeps one" \
  "when it makes the test prefix (prepare_wine_prefix in grinlet.sh)"
PREFIX="$RW_DIR.prefix"
# At the end the fresh prefix's server goes (never the test prefix's), and the prefix with it.
trap '[ "$WINEPREFIX" != "$PREFIX" ] || "${RW_WINESERVER[@]}" -k 2>/dev/null || true; rw_cleanup; rm -rf "$PREFIX"' EXIT
cp -a "$TEMPLATE" "$PREFIX"
export WINEPREFIX=$PREFIX
rw_windows_version win7

cp "$(dirname "$EXE")/Grinlet.hlp" "$RW_DIR/Grinlet.hlp" || fail "the build has no Grinlet.hlp beside Grinlet.exe"
printf '// Grinlet Init File  (Grinlet.ini)\r\n\r\nLeft=820\r\nTop=420\r\nWidth=120\r\nHeight=300\r\n' >"$RW_DIR/Grinlet.ini"
rw_build_helper planted
WINDOWS_FOLDER="$PREFIX/drive_c/windows"
SYSTEM_FOLDER="$WINDOWS_FOLDER/system32"
[ -d "$SYSTEM_FOLDER" ] || fail "the prefix has no System32 at $SYSTEM_FOLDER"
# Wine's 64-bit prefixes keep their viewer in System32 alone, its 32-bit ones in both folders.
for folder in "$WINDOWS_FOLDER" "$SYSTEM_FOLDER"; do
  echo "the fresh prefix's own viewer in $(basename "$folder"): $([ -e "$folder/winhlp32.exe" ] && echo yes || echo none)"
done

# F1 in a new start of the program; RAN says which planted viewer ran: windows, system32, both or none.
viewer_started() {  # DESCRIPTION
  rm -f "$WINDOWS_FOLDER/winhlp32.exe.ran" "$SYSTEM_FOLDER/winhlp32.exe.ran"
  rw_start
  rw_focus
  rw_keys F1
  local ran=none
  for _ in $(seq 60); do
    [ -e "$WINDOWS_FOLDER/winhlp32.exe.ran" ] && { ran=windows; break; }
    [ -e "$SYSTEM_FOLDER/winhlp32.exe.ran" ] && { ran=system32; break; }
    sleep 0.25
  done
  # A viewer started late from the other folder would still show here.
  sleep 1
  [ -e "$WINDOWS_FOLDER/winhlp32.exe.ran" ] && [ -e "$SYSTEM_FOLDER/winhlp32.exe.ran" ] && ran=both
  check_eq "$1: no error box" "" "$(rw_box_texts Grinlet 2>/dev/null || true)"
  # The viewer took the foreground as it started: a click on the status bar makes the palette active again, as a
  # person would.
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$RW_WINDOW")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 6)) click 1
  sleep "$RW_SETTLE"
  rw_quit_from_menu
  check_eq "$1: the program ends with exit code 0" 0 "$(rw_wait_exit)"
  RAN=$ran
}

cp "$RW_DIR/planted.exe" "$WINDOWS_FOLDER/winhlp32.exe"
cp "$RW_DIR/planted.exe" "$SYSTEM_FOLDER/winhlp32.exe"
# Wine runs its own built-in viewer for a winhlp32.exe in System32 unless told to run the file that is there.
rw_wine reg add 'HKCU\Software\Wine\DllOverrides' /v winhlp32.exe /d native /f >/dev/null ||
  fail "cannot have Wine run the file in System32"
viewer_started "a viewer in both folders"
check_eq "a viewer in both folders: F1 starts the Windows folder's, and only that one" windows "$RAN"

rm -f "$WINDOWS_FOLDER/winhlp32.exe"
viewer_started "a viewer in System32 only"
check_eq "a viewer in System32 only: F1 starts that one" system32 "$RAN"
