#!/usr/bin/env bash
# Makes a small wine prefix beside the prefix in WINEPREFIX that reports another DPI, and prints its path.
#   wine-dpi-prefix.sh DPI          (96, 120, 144, 168, 192, 216, 240, 288, 336, 384, 432 or 480)
# Wine reads the DPI (LogPixels) from the prefix's registry once, when its server starts, and reports it to
# every program. A prefix of its own for each DPI keeps the test prefix as it is; it holds only its own copy of
# the registry and shares the test prefix's drive C, so it costs a few megabytes instead of a whole prefix.
# It is made again when the test prefix has been made again since.
set -euo pipefail
dpi=${1:?usage: wine-dpi-prefix.sh DPI}
case "$dpi" in 96|120|144|168|192|216|240|288|336|384|432|480) ;; *) echo "wine-dpi-prefix.sh: unsupported DPI '$dpi'" >&2; exit 2 ;; esac
base=${WINEPREFIX:?wine-dpi-prefix.sh: WINEPREFIX names the test prefix}
[ -f "$base/system.reg" ] || { echo "wine-dpi-prefix.sh: $base is not a wine prefix yet" >&2; exit 1; }
prefix="$base-dpi$dpi"
if [ ! -f "$prefix/made" ] || [ "$base/.update-timestamp" -nt "$prefix/made" ] || [ "$0" -nt "$prefix/made" ]; then
  rm -rf "$prefix"
  mkdir -p "$prefix/dosdevices"
  ln -s "$base/drive_c" "$prefix/dosdevices/c:"
  ln -s / "$prefix/dosdevices/z:"
  # Copied with its time: wine compares it with its own to decide whether the prefix needs updating.
  cp -p "$base/.update-timestamp" "$prefix/"
  value=$(printf 'dword:%08x' "$dpi")
  cp "$base/system.reg" "$base/userdef.reg" "$prefix/"
  sed -i "s/^\"LogPixels\"=dword:[0-9a-f]*/\"LogPixels\"=$value/" "$prefix/system.reg"
  # Per user: wine's font settings hold it, and Windows' own place for it is the desktop's settings.
  awk -v value="$value" '
    /^"LogPixels"=/ { next }
    { print }
    /^\[Control Panel\\\\Desktop\]/ || /^\[Software\\\\Wine\\\\Fonts\]/ { pending = 1; next }
    pending && /^#time=/ { print "\"LogPixels\"=" value; pending = 0 }
  ' "$base/user.reg" >"$prefix/user.reg"
  grep -q "^\"LogPixels\"=$value" "$prefix/system.reg" && [ "$(grep -c "^\"LogPixels\"=$value" "$prefix/user.reg")" -eq 2 ] \
    || { echo "wine-dpi-prefix.sh: could not set LogPixels in the copied registry" >&2; rm -rf "$prefix"; exit 1; }
  touch "$prefix/made"
fi
echo "$prefix"
