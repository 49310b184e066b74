#!/usr/bin/env bash
# No trace beyond Grinlet.ini: Grinlet in a fresh prefix, used as a person would (a copy from the palette and one from
# the tray menu, the about box, minimised to the tray and restored, quit), leaves the prefix's files and registry as
# they were, and writes only Grinlet.ini beside the program; a start of another copy while it runs changes no file at
# once, and nothing at all by the end (its registry writes would be saved when the wine server ends).
# Compared by traces.py: every file and folder of the prefix and of the programs' folders, every key and value of the
# prefix's registry (its .reg files, each key with its time of last change), before and after.
#
# The rule: what a program running without administrator rights cannot write on Windows is no trace of Grinlet's,
# and is left out. That is the machine's device and driver state, which Wine's plug and play writes again whenever its
# server starts and finds the devices (whichever program runs, and differently on each machine): HKLM\System (the
# device tree under Enum, the device classes, drivers and services), windows/inf (the drivers' installation files and
# their compiled copies) and dosdevices (the links to the drives and ports that the mount manager makes). Everything
# else is compared: the user's registry, HKLM\Software, and every other file, the user's folders (AppData ...)
# and the programs' folders among them.
source "$(dirname "$0")/lib.sh"

MACHINE_STATE=('key system.reg System/*' 'value system.reg System/*'
               'folder prefix/dosdevices *' 'folder prefix/dosdevices/* *' 'file prefix/dosdevices/*'
               'folder prefix/drive_c/windows/inf *' 'folder prefix/drive_c/windows/inf/* *'
               'file prefix/drive_c/windows/inf/*')
# A program that does nothing (waitidle.exe, which looks for a window that is not there) runs first, in the fresh
# prefix: a change that it made as well is Wine's, made at a start of its server whatever program runs. What the rule
# and that run cannot show, with the reason (patterns, as traces.py prints the changes):
WINE_OWN=(
  # The list of network cards, a volatile key that Wine makes afresh at each start: only its parent's time is saved,
  # and moves in one run and not in another.
  'key system.reg Software/Microsoft/Windows NT/CurrentVersion written'
)
# Grinlet's one trace: its placement file beside the program, written through a temporary file beside it.
GRINLET_OWN=('file app/Grinlet.ini created' 'folder app changed')

# A fresh prefix, as the test prefix was made, before anything ran in it. The user folders that wine links to the home
# folder (Documents, Desktop ...) become folders of the copy's own, so that whatever is written there stays where the
# comparison sees it.
rw_on_exit 'rm -rf "$RW_DIR".*.json "$RW_DIR.second"'
rw_fresh_prefix
find "$PREFIX/drive_c/users" -type l -lname '/*' | while read -r link; do rm "$link"; mkdir "$link"; done

# The program in a folder of its own, and another copy of it elsewhere; the test's helpers stay outside both.
APP="$RW_DIR/app" OTHER="$RW_DIR/other"
mkdir -p "$APP" "$OTHER"
cp "$RW_DIR/Grinlet.exe" "$APP/Grinlet.exe"
cp "$RW_DIR/Grinlet.exe" "$OTHER/Grinlet.exe"
RW_PROGRAM="$APP/Grinlet.exe"
rw_build_helper waitidle

snapshot() { python3 "$ROOT/tests/realwindow/traces.py" snapshot "$RW_DIR.$1.json" "$PREFIX" "$APP" "$OTHER"; }
changes() { python3 "$ROOT/tests/realwindow/traces.py" diff "$RW_DIR.$1.json" "$RW_DIR.$2.json"; }
# The wine server saves the registry to the .reg files when it ends, a few seconds after its last program.
server_ends() { wait_wine_server "$PREFIX" "$TEST_END_LIMIT" "traces.sh" || fail "the programs did not end"; }

# Prints each change that none of the patterns allows.
not_allowed() {  # CHANGES PATTERN...
  local change pattern allowed
  while IFS= read -r change; do
    [ -n "$change" ] || continue
    allowed=no
    for pattern in "${@:2}"; do [[ "$change" == $pattern ]] && { allowed=yes; break; }; done
    [ $allowed = yes ] || printf '%s\n' "$change"
  done <<<"$1"
}

# Fails naming every change that is neither the machine's state, nor Wine's own, nor among the allowed ones.
check_only() {  # DESCRIPTION CHANGES PATTERN...
  local stray
  stray=$(not_allowed "$2" "${MACHINE_STATE[@]}" "${WINE_OWN[@]}" "${@:3}")
  [ -z "$stray" ] || fail "$1; it also changed:"$'\n'"$stray"
  echo "ok: $1"
}


# A program that does nothing, in the fresh prefix: what Wine changes by itself.
snapshot fresh
rw_wine "$RW_DIR/waitidle.exe" NoSuchWindowClass && fail "waitidle.exe found a window of a class that nobody made"
server_ends
snapshot idle
wine_own=$(changes fresh idle)
echo "what Wine changed for a program that does nothing, outside the machine's device and driver state:"
not_allowed "$wine_own" "${MACHINE_STATE[@]}" | sed 's/^/  /'
# Each of its changes as a pattern that matches only itself.
mapfile -t idle_changes < <(not_allowed "$wine_own" "${MACHINE_STATE[@]}" | sed 's/[][*?\\]/\\&/g')

# Grinlet, used: no placement file yet, so it opens at the top left over Wine's tray window, and is moved off it.
rw_start
rw_drag 30 10 230 170   # the title bar by its text, left of the caption buttons
check_eq "the window was moved off the tray window" "200 160 120 300" "$(rw_geometry)"
rw_copy_first
check_eq "Enter in the palette copies \"Smile\"" ":-) " "$(rw_until ":-) " rw_clipboard)"
rw_keys shift+F10   # the main menu
rw_keys a           # its "バージョン情報(&A)..."
rw_wait_box Grinlet >/dev/null || fail "the about box did not open"
rw_keys Return
rw_no_box Grinlet || fail "Enter did not close the about box"
echo "ok: the about box opened and closed"

# A start of the copy in the other folder while Grinlet runs: it finds the running one and ends, changing no file.
snapshot running
exit_file="$RW_DIR.second"
rw_background "$OTHER" "$exit_file" "$OTHER/Grinlet.exe"
rw_within 20 test -s "$exit_file" || { pkill -P "$RW_BG_PID" 2>/dev/null || true; fail "the second start did not end within 20 s"; }
check_eq "a second start, of the copy in the other folder, ends with exit code 0" 0 "$(cat "$exit_file")"
sleep "$RW_SETTLE"
snapshot second
check_eq "the second start changed no file and no folder" "" \
  "$(not_allowed "$(changes running second)" "${MACHINE_STATE[@]}" | grep -E '^(file|folder) ' || true)"

rw_focus
rw_minimise
check_eq "minimised, only the tray icon is left" no "$(rw_until no rw_window_shown)"
rw_tray_icon_point
rw_click_at "$ICON_X" "$ICON_Y"
check_eq "a left click on the icon opens the emoticon menu" 1 "$(rw_until 1 rw_open_menu_count)"
rw_click_at 60 $((ICON_Y + 37 + 8 * 18))   # below its title and separator, 18 pixels a line: the ninth, "Thumb Up"
check_eq "choosing \"Thumb Up\" in the tray menu copies its code" "(Y) " "$(rw_until "(Y) " rw_clipboard)"
rw_click_at "$ICON_X" "$ICON_Y" 1 2
check_eq "a double click on the icon restores the window" yes "$(rw_until yes rw_window_shown)"
RW_WINDOW=$(rw_wait_window '^Grinlet$')
rw_quit_from_menu
check_eq "exit in the main menu ends the program with exit code 0" 0 "$(rw_wait_exit)"
server_ends
snapshot used
used=$(changes idle used)
echo "what the run of Grinlet, with the second start, changed:"
sed 's/^/  /' <<<"$used"
check_eq "Grinlet wrote its placement file beside itself" yes "$([ -f "$APP/Grinlet.ini" ] && echo yes || echo no)"
check_eq "and none beside the second start" no "$([ -e "$OTHER/Grinlet.ini" ] && echo yes || echo no)"
check_only "Grinlet changed nothing but Grinlet.ini beside the program" "$used" "${GRINLET_OWN[@]}" \
  ${idle_changes[@]+"${idle_changes[@]}"}
