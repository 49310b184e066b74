#!/usr/bin/env bash
# Checks the release zip as a user gets it: unpacked into an empty folder, it holds exactly the
# program, the read-me, the usage help (.hlp file and HTML page), the licence and the notices of the
# libraries linked in; the program is the tested 32-bit build, byte for byte, within its size budget,
# and its version information names the licence; both programs carry the hardening of a careful Windows program
# (tools/release/hardening.py); the linker's map of each build holds no library
# whose notice the zip lacks (tools/release/linked-libraries.py); the pages' figures of both programs hold
# (tests/page-figures.py); the read-me opens in Notepad as
# Japanese text; the sums file beside it matches. Then builds the release a second time from a fresh
# clone of HEAD at another path (only the 32-bit program) and compares both zips and both programs
# byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
version=$(sed -n 's/^project(Grinlet VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip_name="Grinlet-$version-win32.zip"
zip="$ROOT/build/dist/$zip_name"
fail() { echo "FAIL: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }

[ -f "$zip" ] || fail "no release zip at $zip"
unpacked=$(mktemp -d)
second="$ROOT/build/release-check"
trap 'rm -rf "$unpacked" "$second"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip") || fail "the zip does not unpack"

# The files in the zip's order.
files="Grinlet.exe Grinlet.hlp Grinlet.html readme.txt LICENSE.txt THIRD-PARTY-NOTICES.txt"
expected=$(printf '%s\n' $files | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
found=$(cd "$unpacked" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
[ "$found" = "$expected" ] || fail "the zip holds '$found', not '$expected'"
ok "the zip holds $expected, with no folder around them"
# The zip's own listing: that order, each entry dated with the last commit's time (UTC).
commit_time=$(TZ=UTC git log -1 --date=format-local:'%Y-%m-%d %H:%M' --format=%cd)
listing=$(python3 -c 'import sys, zipfile
for e in zipfile.ZipFile(sys.argv[1]).infolist(): print(e.filename, "%04d-%02d-%02d %02d:%02d" % e.date_time[:5])' "$zip")
expected_listing=$(for f in $files; do echo "$f $commit_time"; done)
[ "$listing" = "$expected_listing" ] || fail "the zip's entries are '$listing', not '$expected_listing'"
ok "its entries come in a fixed order, dated $commit_time (the last commit)"

(cd build/dist && sha256sum --quiet -c SHA256SUMS) || fail "build/dist/SHA256SUMS does not match the zip"
[ "$(cut -d' ' -f3- build/dist/SHA256SUMS)" = "$zip_name" ] || fail "SHA256SUMS names '$(cut -d' ' -f3- build/dist/SHA256SUMS)'"
ok "SHA256SUMS beside it holds the zip's SHA-256"

cmp -s "$unpacked/Grinlet.exe" build/win32/Grinlet.exe || fail "Grinlet.exe in the zip is not build/win32/Grinlet.exe"
ok "its Grinlet.exe is the tested build/win32/Grinlet.exe, byte for byte"
format=$(LC_ALL=C i686-w64-mingw32-objdump -f "$unpacked/Grinlet.exe" | sed -n 's/.*file format //p')
[ "$format" = pei-i386 ] || fail "Grinlet.exe in the zip is '$format', not a 32-bit Windows program"
ok "it is a 32-bit Windows program ($format)"
# The 32-bit program's budget: 512 KiB.
budget=$((512 * 1024))
size=$(stat -c %s "$unpacked/Grinlet.exe")
[ "$size" -le "$budget" ] || fail "Grinlet.exe is $size bytes, over its budget of $budget bytes ($((budget / 1024)) KiB)"
ok "it is $size bytes, within its budget of $budget bytes ($((budget / 1024)) KiB)"
legal=$(LC_ALL=C i686-w64-mingw32-windres -i "$unpacked/Grinlet.exe" -O rc | sed -n 's/^ *VALUE "LegalCopyright", "\(.*\)"$/\1/p')
[ "$legal" = "Copyright (c) 2026 the Grinlet developers. MIT licence." ] ||
  fail "its version information's LegalCopyright is '$legal', not the licence"
ok "its version information names the licence: $legal"
for help in Grinlet.hlp Grinlet.html; do
  cmp -s "$unpacked/$help" "help/$help" || fail "$help in the zip differs from help/$help"
  ok "its $help is help/$help"
done

readme="$unpacked/readme.txt"
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "readme.txt does not start with a UTF-8 byte-order mark"
lines=$(wc -l <"$readme")
crlf=$(grep -c $'\r$' "$readme" || true)
[ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || fail "readme.txt: $crlf of $lines lines end in CR LF"
iconv -f UTF-8 -t UTF-16LE "$readme" >/dev/null || fail "readme.txt is not valid UTF-8"
grep -q "Grinlet ver\.$version" "$readme" || fail "readme.txt does not name version $version"
grep -q '@' "$readme" && fail "readme.txt holds an unreplaced @VARIABLE@: $(grep '@' "$readme")"
ok "readme.txt: UTF-8 with a byte-order mark, CR LF line ends, version $version"

# The licence and the notices: as in the source, with CR LF line ends for Notepad.
for text in LICENSE.txt:LICENSE THIRD-PARTY-NOTICES.txt:dist/THIRD-PARTY-NOTICES.txt; do
  name=${text%%:*} source=${text#*:}
  cmp -s <(sed 's/$/\r/' "$source") "$unpacked/$name" || fail "$name in the zip is not $source with CR LF line ends"
  LC_ALL=C grep -q '[^[:print:][:space:]]' "$unpacked/$name" && fail "$name holds more than plain ASCII text"
  ok "its $name is $source, with CR LF line ends"
done
grep -q '^MIT License' LICENSE && grep -qx 'Copyright (c) 2026 the Grinlet developers' LICENSE ||
  fail "LICENSE is not the MIT licence of the Grinlet developers"
ok "LICENSE is the MIT licence, Copyright (c) 2026 the Grinlet developers"

# What the link put into each build, read from its linker map, against the notices the zip carries: every library
# whose licence asks for a notice has it, and no notice is there of a library that is not linked in.
for build in win32 win64; do
  map="build/$build/Grinlet.map"
  [ -f "$map" ] || { [ $build = win64 ] && continue; fail "no linker map at $map"; }
  [ ! "$map" -ot "build/$build/Grinlet.exe" ] || fail "$map is older than build/$build/Grinlet.exe"
  echo "the libraries in build/$build/Grinlet.exe (its linker map):"
  python3 tools/release/linked-libraries.py "$map" "$unpacked/THIRD-PARTY-NOTICES.txt" | sed 's/^/  /' ||
    fail "the link of build/$build/Grinlet.exe and the zip's THIRD-PARTY-NOTICES.txt do not agree"
  ok "THIRD-PARTY-NOTICES.txt carries the notice of every library linked into build/$build/Grinlet.exe that asks for one"
done

# The hardening of a careful Windows program, read from both programs (tools/release/hardening.py; the rules and what
# each reads: docs/release.md).
for build in win32:i686 win64:x86_64; do
  tree=build/${build%%:*}
  echo "the hardening of $tree/Grinlet.exe:"
  python3 tools/release/hardening.py "${build#*:}-w64-mingw32-objdump" "$tree/Grinlet.exe" "$tree/Grinlet.map" |
    sed 's/^/  /' || fail "$tree/Grinlet.exe lacks a rule of the hardening (FAIL above)"
  ok "$tree/Grinlet.exe has every rule of the hardening"
done

# What the pages say about the built programs (their sizes, DLLs, stack-protector calls, linked libraries), held to
# both builds (tests/page-figures.py).
echo "the pages' figures of the built programs:"
python3 tests/page-figures.py build/win32 build/win64 | sed 's/^/  /' ||
  fail "a page's figure does not hold for the build (FAIL above: the page, the line, what the build gives)"
ok "every figure the pages give of the built programs holds"

# The constructor rule notices a constructor that loads a DLL: a program of the check's own, with a stack protector from
# the compiler's library, whose constructor seeds its guard through ADVAPI32's CryptAcquireContextA.
probe="$unpacked.ssp"
mkdir -p "$probe"
trap 'rm -rf "$unpacked" "$second" "$probe"' EXIT
printf '%s\n' '#include <cstring>' \
  'int main(int argc, char** argv) { char copy[64]; std::strncpy(copy, argv[0], sizeof copy); return copy[argc % 64]; }' \
  >"$probe/ssp.cpp"
for build in win32:i686 win64:x86_64; do
  arch=${build#*:}
  LC_ALL=C "$arch-w64-mingw32-g++" -O1 -fstack-protector-strong -static -Wl,-Map="$probe/$arch.map" \
    -o "$probe/$arch.exe" "$probe/ssp.cpp" || fail "the $arch program with the library's stack protector does not build"
  found=$(python3 tools/release/hardening.py "$arch-w64-mingw32-objdump" "$probe/$arch.exe" "$probe/$arch.map" |
    grep "constructors load no DLL" || true)
  case $found in
    "FAIL constructors load no DLL: "*"of libssp.a(ssp.o) calls ADVAPI32.dll!CryptAcquireContextA"*) ;;
    *) fail "the constructor rule let the library's stack protector through ($arch): '$found'" ;;
  esac
  ok "the constructor rule names libssp's constructor and CryptAcquireContextA in a $arch program that links it"
done

# The same commit, cloned afresh at another path, built (the 32-bit program only) and packed again.
rm -rf "$second"
git clone -q "$ROOT" "$second/Grinlet" || fail "cannot clone HEAD into $second"
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "note: the working tree has uncommitted changes; the second build is of HEAD without them"
cmake -S "$second/Grinlet" -B "$second/Grinlet/build/win32" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DGRINLET_TESTS=OFF >/dev/null ||
  fail "the second tree does not configure"
cmake --build "$second/Grinlet/build/win32" --target Grinlet >/dev/null || fail "the second tree does not build"
python3 "$second/Grinlet/tools/release/pack-release.py" "$second/Grinlet/build/win32" "$second/dist" >/dev/null ||
  fail "the second tree does not pack"
cmp "$second/Grinlet/build/win32/Grinlet.exe" build/win32/Grinlet.exe ||
  fail "Grinlet.exe built in a second clean tree differs from build/win32/Grinlet.exe"
ok "Grinlet.exe from a second clean tree at another path is the same, byte for byte"
cmp "$second/dist/$zip_name" "$zip" || fail "the zip packed in a second clean tree differs"
cmp -s "$second/dist/SHA256SUMS" build/dist/SHA256SUMS || fail "the second tree's SHA256SUMS differs"
ok "$zip_name and SHA256SUMS from the second tree are the same, byte for byte"
