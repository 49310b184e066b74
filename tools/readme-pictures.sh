#!/usr/bin/env bash
# Takes the README's pictures of the palette and of the tray menu from the built 64-bit program under wine: each at
# 100 % (docs/grinlet.png, docs/tray-menu.png), and at 100, 200 and 300 % scaling side by side
# (docs/palette-scaling.png, docs/tray-menu-scaling.png).
# Run it through `./grinlet.sh readme-pictures`, which builds the program and sets up the display and the prefix
# (DISPLAY, WINEPREFIX); each scaling runs in a prefix of its own made for its DPI (tests/wine-dpi-prefix.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BASE_PREFIX=${WINEPREFIX:?readme-pictures.sh: run it through ./grinlet.sh readme-pictures}
OUT="$ROOT/build/readme-pictures"
rm -rf "$OUT" && mkdir -p "$OUT"

# ImageMagick writes the time of writing into a PNG (a tIME chunk, date:create and date:modify texts): left out, the
# same screen gives the same bytes, and a run that changes no pixel leaves no change to commit.
NO_DATE="-define png:exclude-chunks=date,time"

die() { echo "readme-pictures: $*" >&2; exit 1; }

wait_window() {  # NAME-PATTERN
  local id
  for _ in $(seq 120); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.25
  done
  return 1
}

# The top-level X windows that are shown, one id a line.
shown_windows() {
  xwininfo -root -children | awk '/^ +0x/ { print $1 }' | while read -r id; do
    if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then echo "$id"; fi
  done
}

click() {  # X Y [BUTTON]
  xdotool mousemove "$1" "$2"; sleep 0.3
  xdotool click "${3:-1}"; sleep 0.8
}

shoot() {  # DPI
  local dpi=$1 dir="$OUT/$1" window tray before menu X Y WIDTH HEIGHT WINDOW SCREEN
  export WINEPREFIX
  WINEPREFIX=$(WINEPREFIX=$BASE_PREFIX "$ROOT/tests/wine-dpi-prefix.sh" "$dpi")
  mkdir -p "$dir" && cp "$ROOT/build/win64/Grinlet.exe" "$dir/"
  # A first start's size at this DPI, placed away from wine's notification area at the top left.
  printf '// Grinlet Init File  (Grinlet.ini)\r\n\r\nLeft=%d\r\nTop=%d\r\nWidth=%d\r\nHeight=%d\r\n' \
    $((160 * dpi / 96)) $((16 * dpi / 96)) $((120 * dpi / 96)) $((300 * dpi / 96)) >"$dir/Grinlet.ini"
  (cd "$dir" && wine Grinlet.exe) &
  window=$(wait_window '^Grinlet$') || die "the palette did not show at $dpi DPI"
  xdotool mousemove 1500 1700
  sleep 2
  import -window "$window" $NO_DATE "$OUT/palette-$dpi.png"

  # The tray menu, opened with a left click on the icon in wine's notification area, the palette minimised first
  # (its minimise box) as a user who works from the tray has it.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  click $((X + WIDTH - 50 * dpi / 96)) $((Y + 12 * dpi / 96))
  tray=$(wait_window '^Wine System Tray$') || die "no notification area at $dpi DPI"
  eval "$(xdotool getwindowgeometry --shell "$tray")"
  before=$(shown_windows)
  # The icon sits at the bottom left, under the caption wine draws for the window.
  click $((X + 13 * dpi / 96)) $((Y + HEIGHT - 14 * dpi / 96))
  sleep 1
  menu=$(comm -13 <(echo "$before" | sort) <(shown_windows | sort) | head -n 1)
  [ -n "$menu" ] || die "the tray menu did not open at $dpi DPI"
  xdotool mousemove 1500 1700
  sleep 1
  import -window "$menu" $NO_DATE "$OUT/tray-menu-$dpi.png"
  # Nothing of this run is kept: the program and the prefix's server end with it.
  wineserver -k
  wait
}

for dpi in 96 192 288; do shoot "$dpi"; done
cp "$OUT/palette-96.png" "$ROOT/docs/grinlet.png" && echo docs/grinlet.png
cp "$OUT/tray-menu-96.png" "$ROOT/docs/tray-menu.png" && echo docs/tray-menu.png
for kind in palette tray-menu; do
  convert -background white "$OUT/$kind-96.png" \( "$OUT/$kind-192.png" -gravity west -splice 16x0 \) \
    \( "$OUT/$kind-288.png" -gravity west -splice 16x0 \) -gravity north +append +repage \
    $NO_DATE "$ROOT/docs/$kind-scaling.png"
  echo "docs/$kind-scaling.png"
done
