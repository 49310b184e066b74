#!/usr/bin/env bash
# A placement that no screen shows comes back inside the work area of the nearest monitor, on displays of the test's
# own, each with a fresh prefix's wine server of its own (Wine reads the monitors when its server starts):
# - one screen with a window manager's panel along its foot (icewm), which leaves a work area smaller than the
#   screen: the palette comes back above the panel, not under it;
# - under Wine 8, two X screens joined (Xinerama, without RandR, through which Wine would see one): Wine reports them
#   as two monitors, both from the top-left corner (Xvfb places every screen there), the primary the smaller; the
#   palette comes back inside the larger one, the nearest. Wine 10 reports such a display wrongly (its second monitor
#   with the first one's rectangle and a work area larger than it): the figures are printed, and a desk of two
#   monitors is held by the placement tests' own (tests/win/placement_test.cpp) there.
# Each display's figures are printed as the program sees them (monitors.exe) and as X reports them.
source "$(dirname "$0")/lib.sh"
source "$ROOT/tests/xvfb.sh"  # start_xvfb

TEMPLATE="$WINEPREFIX-fresh"
[ -f "$TEMPLATE/system.reg" ] || fail "no fresh copy of the test prefix at $TEMPLATE: the test command keeps one" \
  "when it makes the test prefix (prepare_wine_prefix in grinlet.sh)"
PREFIX="$RW_DIR.prefix"
DISPLAY_PID="" PANEL_PID=""
end_server() { [ "$WINEPREFIX" != "$PREFIX" ] || timeout -k 5 60 "${RW_WINESERVER[@]}" -k 2>/dev/null || true; }
stop_display() {
  [ -z "$PANEL_PID" ] || { kill "$PANEL_PID"; wait "$PANEL_PID"; PANEL_PID=""; } 2>/dev/null || true
  [ -z "$DISPLAY_PID" ] || { kill "$DISPLAY_PID"; wait "$DISPLAY_PID"; DISPLAY_PID=""; } 2>/dev/null || true
}
trap 'end_server; rw_cleanup; stop_display; rm -rf "$PREFIX"' EXIT
cp -a "$TEMPLATE" "$PREFIX"
export WINEPREFIX=$PREFIX
rw_build_helper monitors

# A display of its own: Xvfb's screen 0 of SIZE, with its further OPTIONS.
open_display() {  # SIZE [OPTIONS...]
  end_server
  stop_display
  start_xvfb "$@" || fail "no virtual display $*"
  DISPLAY_PID=$XVFB_PID
}

# The monitors as the program sees them, one line each (monitors.cpp), printed with what X reports.
MONITORS=""
read_monitors() {  # WHAT
  MONITORS=$(rw_wine "$RW_DIR/monitors.exe" | tr -d '\r') || fail "$1: monitors.exe could not list the monitors"
  echo "$1: $(LC_ALL=C xdpyinfo -ext XINERAMA | grep -E '^ *(dimensions|head #)' | sed 's/^ *//' | paste -sd ';' -)"
  echo "$1: _NET_WORKAREA $(LC_ALL=C xprop -root _NET_WORKAREA 2>/dev/null | sed 's/.*= //')"
  printf '%s\n' "$MONITORS" | sed "s/^/$1: Wine's monitor /"
}

# Starts the program with a placement far right and below every screen, quits it, and prints where it saved the
# window: "LEFT TOP".
rescued_placement() {  # WHAT
  printf '// Grinlet Init File  (Grinlet.ini)\r\n\r\nLeft=5000\r\nTop=5000\r\nWidth=150\r\nHeight=330\r\n' \
    >"$RW_DIR/Grinlet.ini"
  rw_start
  # A click on the status bar makes it the active window: a window manager takes Alt+F4 for itself.
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$RW_WINDOW")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 6)) click 1
  sleep "$RW_SETTLE"
  rw_screenshot "rescue-$2" >/dev/null
  rw_quit_from_menu
  check_eq "$1: the program ends with exit code 0" 0 "$(rw_wait_exit)"
  RESCUED="$(sed -n 's/^Left=//p' "$RW_DIR/Grinlet.ini" | tr -d '\r') $(sed -n 's/^Top=//p' "$RW_DIR/Grinlet.ini" | tr -d '\r')"
}

# One screen, a panel along its foot.
what="one screen with a panel"
open_display 1024x768
mkdir -p "$RW_DIR/icewm"
ICEWM_PRIVCFG="$RW_DIR/icewm" icewm >"$RW_DIR/icewm.log" 2>&1 &
PANEL_PID=$!
for _ in $(seq 240); do LC_ALL=C xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= ' && break; sleep 0.25; done
read -r _ _ area_right area_bottom _ < <(LC_ALL=C xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g') ||
  fail "$what: icewm set no work area: $(head -c 600 "$RW_DIR/icewm.log")"
[ "$area_bottom" -lt 768 ] || fail "$what: icewm's work area reaches the foot of the screen (bottom $area_bottom)"
read_monitors "$what"
check_eq "$what: Wine reports one monitor, its work area the panel's" \
  "0 0 1024 768 work 0 0 $area_right $area_bottom primary" "$MONITORS"
rescued_placement "$what" panel
check_eq "$what: the palette comes back above the panel" "$((area_right - 150)) $((area_bottom - 330))" "$RESCUED"

# Two screens joined, the primary the smaller.
what="two screens joined"
# Xvfb with screens joined aborts where it would reset as its last client goes: it is told not to reset.
open_display 800x600 -screen 1 1024x768x24 +xinerama -extension RANDR -noreset
read_monitors "$what"
if [ "$RW_BUILD" = win64-wine10 ]; then
  echo "$what: Wine 10 gives its second monitor the first one's rectangle; the placement tests hold two monitors"
  exit 0
fi
check_eq "$what: Wine reports two monitors" \
  "0 0 800 600 work 0 0 800 600 primary
0 0 1024 768 work 0 0 1024 768" "$MONITORS"
rescued_placement "$what" two-screens
check_eq "$what: the palette comes back inside the nearest monitor, the larger" "$((1024 - 150)) $((768 - 330))" \
  "$RESCUED"
