#!/usr/bin/env bash
# The program at 150, 200 and 300 % scaling (144, 192 and 288 DPI) on a desktop whose window manager's panel holds
# the notification area, read from screenshots: a first start's size, the first picture drawn at its own size (not
# a smaller one blown up), the captions in the scaled font and none cut, the tray icon drawn at its cell's size,
# and a placement saved at 96 DPI restored as it was saved.
# Wine reads its DPI when its server starts: each DPI runs in a small prefix of its own (wine-dpi-prefix.sh), on
# a virtual display of its own as large as a 4K screen (3840 x 2160), where the palette at 300 % (360 x 900) fits,
# with a panel of its own.
source "$(dirname "$0")/lib.sh"
source "$ROOT/tests/xvfb.sh"  # start_xvfb

INI="$RW_DIR/Grinlet.ini"
TEST_PREFIX=$WINEPREFIX
PANEL_PID=""
LARGE_DISPLAY_PID=""
rw_on_exit 'stop_panel; stop_large_display'

# A display as large as a 4K screen, for the scaled runs: the test display is smaller than the palette at 300 %.
start_large_display() {
  start_xvfb 3840x2160 || fail "no large virtual display"
  LARGE_DISPLAY_PID=$XVFB_PID
}

stop_large_display() {
  [ -n "$LARGE_DISPLAY_PID" ] || return 0
  kill "$LARGE_DISPLAY_PID" 2>/dev/null || true
  wait "$LARGE_DISPLAY_PID" 2>/dev/null || true
  LARGE_DISPLAY_PID=""
}

# A panel whose notification area holds icons of the system's small size at that scaling, as a desktop set
# up for it does (icewm's own default is 24 pixels high).
panel_shown() { xwininfo -root -tree 2>/dev/null | grep -q '"SystemTray"'; }
start_panel() {  # ICON_SIZE
  mkdir -p "$RW_DIR/icewm"
  printf 'TrayIconMaxWidth=%s\nTrayIconMaxHeight=%s\n' "$1" "$1" >"$RW_DIR/icewm/preferences"
  ICEWM_PRIVCFG="$RW_DIR/icewm" icewm >"$RW_DIR/icewm.log" 2>&1 &
  PANEL_PID=$!
  # Seen to take over 10 s on two CPUs busy with every layer of the tests.
  local limit=60
  rw_within "$limit" panel_shown && return 0
  kill -0 "$PANEL_PID" 2>/dev/null ||
    fail "icewm ended before its panel showed its notification area: $(head -c 600 "$RW_DIR/icewm.log")"
  fail "icewm's panel did not show its notification area within $limit s"
}

stop_panel() {
  [ -n "$PANEL_PID" ] || return 0
  kill "$PANEL_PID" 2>/dev/null || true
  wait "$PANEL_PID" 2>/dev/null || true
  PANEL_PID=""
}

# Quits from the main menu, after a click on the status bar that makes the window active: the panel's window
# manager takes Alt+F4 for itself.
quit() {  # DESCRIPTION
  rw_click_status_bar
  rw_quit_from_menu
  check_eq "$1 ends with exit code 0" 0 "$(rw_wait_exit)"
}

crop() {  # SHOT WIDTH HEIGHT LEFT TOP OUT
  convert "$1" -crop "$2x$3+$4+$5" +repage "$6"
}

# The height of the first caption's letters ("Smile"), in a screenshot, next to a picture of this size.
caption_height() {  # SHOT PICTURE_SIZE
  crop "$1" $((LIST_RIGHT - LIST_LEFT - $2 - 1)) "$2" $((LIST_LEFT + $2 + 1)) "$LIST_TOP" "$RW_DIR/caption.png"
  convert "$RW_DIR/caption.png" -trim -format '%h' info:
}

# The first picture as drawn at this size, on the list's white. At 16 px from the bitmaps: where the mask is set
# (white), the colour picture is black and the background shows, so the lighter of the two is what the list draws.
# Larger, from the size's PNG strip, its transparent colour laid on white.
expected_picture() {  # SIZE OUT
  if [ "$1" -eq 16 ]; then
    convert "$ROOT/resources/ImgList.bmp" -crop "16x16+0+0" +repage \
      \( "$ROOT/resources/ImgListMask.bmp" -crop "16x16+0+0" +repage \) -compose lighten -composite "$2"
  else
    convert "$ROOT/resources/ImgList$1.png" -crop "$1x$1+0+0" +repage -background white -alpha remove -alpha off \
      -type TrueColor "$2"
  fi
}

# Whether the screenshot shows exactly that picture near the list's top-left corner: "yes" or "no".
first_picture_shown() {  # SHOT SIZE
  local dx dy
  expected_picture "$2" "$RW_DIR/expected.png"
  for dy in 0 1 2 3 4; do
    for dx in 0 1 2 3 4; do
      crop "$1" "$2" "$2" $((LIST_LEFT + dx)) $((LIST_TOP + dy)) "$RW_DIR/picture.png"
      [ "$(compare -metric AE "$RW_DIR/expected.png" "$RW_DIR/picture.png" null: 2>&1)" = 0 ] && { echo yes; return; }
    done
  done
  echo no
}

# How far right, from the list's left edge, the captions' letters reach in a screenshot.
captions_reach() {  # SHOT PICTURE_SIZE
  crop "$1" $((LIST_RIGHT - LIST_LEFT - $2 - 1)) $((LIST_BOTTOM - LIST_TOP)) $((LIST_LEFT + $2 + 1)) "$LIST_TOP" \
    "$RW_DIR/captions.png"
  convert "$RW_DIR/captions.png" -trim -format '%[fx:page.x + w + '"$(($2 + 1))"']' info:
}

# The tray icon as the panel shows it, against the program's icon drawn at its cell's size.
check_tray_icon() {  # SHOT ICON_SIZE
  local cell width height left top scene
  cell=$(xwininfo -root -tree | grep -A2 '"YXTrayEmbedder"' | grep -o '[0-9]*x[0-9]*+[0-9-]*+[0-9-]*  +[0-9-]*+[0-9-]*' \
         | tail -n 1)
  [ -n "$cell" ] || fail "no icon in the panel's notification area"
  width=${cell%%x*}; height=${cell#*x}; height=${height%%+*}
  left=${cell##*  +}; top=${left#*+}; left=${left%%+*}
  check_eq "the panel's cell for the icon" "$2x$2" "${width}x$height"
  crop "$1" "$width" "$height" "$left" "$top" "$SHOTS/dpi-tray-$2.png"
  cp "$SHOTS/dpi-tray-$2.png" "$RW_DIR/tray.png"
  scene=$(identify -format '%[scene] %w\n' "$ROOT/resources/Grinlet.ico" | awk -v size="$2" '$2 == size { print $1 }')
  [ -n "$scene" ] || fail "the icon resource holds no $2 pixel image"
  # Where the icon's own image of that size is opaque, the cell shows exactly its colours (its soft edge, partly
  # clear, is blended with whatever lies behind it): compared with everything else blacked out on both sides.
  convert "$ROOT/resources/Grinlet.ico[$scene]" -alpha extract -fx 'u >= 1 ? 1 : 0' "$RW_DIR/opaque.png"
  [ "$(convert "$RW_DIR/opaque.png" -format '%[fx:mean * w * h]' info:)" != 0 ] || fail "the $2 pixel icon has no opaque pixel"
  convert "$RW_DIR/tray.png" -alpha off "$RW_DIR/opaque.png" -compose multiply -composite "$RW_DIR/tray-opaque.png"
  convert "$ROOT/resources/Grinlet.ico[$scene]" -alpha off "$RW_DIR/opaque.png" -compose multiply -composite \
    "$RW_DIR/tray-expected.png"
  check_eq "the tray icon is the icon's own $2 pixel image, whole, filling its cell" 0 \
    "$(compare -metric AE "$RW_DIR/tray-expected.png" "$RW_DIR/tray-opaque.png" null: 2>&1)"
}

# At 96 DPI: the captions' letters as the design has them; then the window moved and resized by hand, and saved.
rw_start
rw_focus
xdotool mousemove 900 700   # no item under the pointer: nothing hot-tracked in the screenshots
rw_list_rect
CAPTION_96=$(caption_height "$(rw_screenshot dpi96)" 16)
rw_drag 30 10 230 170   # the title bar by its text, left of the caption buttons
rw_drag 318 458 548 608   # wider than the narrowest window at 300 % (Wine 10: 337 pixels)
check_eq "at 96 DPI the window was moved and resized" "200 160 350 450" "$(rw_geometry)"
quit "at 96 DPI the program"
SAVED=$(od -An -c "$INI")
cp "$INI" "$RW_DIR/saved-at-96.ini"

for dpi in ${RW_DPIS:-144 192 288}; do
  echo "-- at $dpi DPI"
  # Each step on a display of its own, as a new session would be: nothing of the step before is left on it.
  start_large_display
  size=$((16 * dpi / 96))   # every scaling step has its own drawn size, the notification area's icon too
  WINEPREFIX=$(WINEPREFIX=$TEST_PREFIX "$ROOT/tests/wine-dpi-prefix.sh" "$dpi") || fail "no prefix at $dpi DPI"
  export WINEPREFIX
  start_panel "$size"

  cp "$RW_DIR/saved-at-96.ini" "$INI"
  rw_start
  check_eq "at $dpi DPI the placement saved at 96 DPI is restored as saved" "200 160 350 450" "$(rw_geometry)"
  quit "at $dpi DPI the program"
  check_eq "and saved again unchanged" "$SAVED" "$(od -An -c "$INI")"

  rm -f "$INI"
  rw_start
  xdotool mousemove 900 400
  check_eq "at $dpi DPI a first start opens at the top left, scaled" \
    "0 0 $((120 * dpi / 96)) $((300 * dpi / 96))" "$(rw_geometry)"
  sleep 1
  shot=$(rw_screenshot "dpi$dpi")
  rw_list_rect
  check_eq "the first picture is drawn at $size pixels, exactly as drawn for that size" yes \
    "$(first_picture_shown "$shot" "$size")"
  height=$(caption_height "$shot" "$size")
  expected=$(((CAPTION_96 * dpi + 48) / 96))
  [ "$height" -ge $((expected - 1)) ] && [ "$height" -le $((expected + 1)) ] \
    || fail "the first caption's letters are $height pixels high, not about $expected ($CAPTION_96 at 96 DPI, scaled)"
  echo "ok: the captions are drawn in the scaled font ($height pixels high, $CAPTION_96 at 96 DPI)"
  # No caption cut: the letters reach as far as they do once the window is wide enough for every caption.
  reach=$(captions_reach "$shot" "$size")
  eval "$(xdotool getwindowgeometry --shell "$RW_WINDOW")"
  rw_drag $((X + WIDTH - 1)) $((Y + HEIGHT / 2)) $((X + WIDTH + 80)) $((Y + HEIGHT / 2))
  rw_list_rect
  check_eq "no caption is cut: the captions reach as far as in a window 80 pixels wider" \
    "$(captions_reach "$(rw_screenshot "dpi$dpi-wide")" "$size")" "$reach"
  check_tray_icon "$shot" "$size"
  quit "at $dpi DPI the program"
  # This prefix's server ends, and its notification area with it.
  wait_wine_server "$WINEPREFIX" "$TEST_END_LIMIT" "at $dpi DPI" || fail "at $dpi DPI the programs did not end"
  stop_panel
  stop_large_display
done
