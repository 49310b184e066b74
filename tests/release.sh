#!/usr/bin/env bash
# Checks the release zip as a user gets it: unpacked into an empty folder, it holds exactly the
# program, the read-me and the help file; the program is the tested
# 32-bit build, byte for byte; the read-me opens in Notepad as Japanese text.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
version=$(sed -n 's/^project(Grinlet VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip="$ROOT/build/dist/Grinlet-$version-win32.zip"
fail() { echo "FAIL: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }

[ -f "$zip" ] || fail "no release zip at $zip"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip") || fail "the zip does not unpack"

expected="Grinlet.exe Grinlet.hlp readme.txt"
found=$(cd "$unpacked" && find . -mindepth 1 -printf '%P\n' | sort | tr '\n' ' ' | sed 's/ $//')
[ "$found" = "$expected" ] || fail "the zip holds '$found', not '$expected'"
ok "the zip holds $expected, with no folder around them"

cmp -s "$unpacked/Grinlet.exe" build/win32/Grinlet.exe || fail "Grinlet.exe in the zip is not build/win32/Grinlet.exe"
ok "its Grinlet.exe is the tested build/win32/Grinlet.exe, byte for byte"
format=$(LC_ALL=C i686-w64-mingw32-objdump -f "$unpacked/Grinlet.exe" | sed -n 's/.*file format //p')
[ "$format" = pei-i386 ] || fail "Grinlet.exe in the zip is '$format', not a 32-bit Windows program"
ok "it is a 32-bit Windows program ($format)"
cmp -s "$unpacked/Grinlet.hlp" help/Grinlet.hlp || fail "Grinlet.hlp in the zip differs from help/Grinlet.hlp"
ok "its Grinlet.hlp is help/Grinlet.hlp"

readme="$unpacked/readme.txt"
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "readme.txt does not start with a UTF-8 byte-order mark"
lines=$(wc -l <"$readme")
crlf=$(grep -c $'\r$' "$readme" || true)
[ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || fail "readme.txt: $crlf of $lines lines end in CR LF"
iconv -f UTF-8 -t UTF-16LE "$readme" >/dev/null || fail "readme.txt is not valid UTF-8"
grep -q "Grinlet ver\.$version" "$readme" || fail "readme.txt does not name version $version"
grep -q '@' "$readme" && fail "readme.txt holds an unreplaced @VARIABLE@: $(grep '@' "$readme")"
ok "readme.txt: UTF-8 with a byte-order mark, CR LF line ends, version $version"
