#!/usr/bin/env bash
# Checks that a built program imports only DLLs that ship with every Windows installation, and none of the functions
# that it looks up at run time instead (those newer than Windows 7, where the program must still start).
# Usage: imports.sh OBJDUMP PROGRAM
# The functions looked up at run time are found in the program itself, wherever in the code the lookup is: every name
# in its data (outside the import tables) that a system DLL whose name it holds exports, as its import library says.
set -euo pipefail
objdump=$1 program=$2
tools=${objdump%objdump}   # .../x86_64-w64-mingw32- ...
triplet=$(basename "${tools%-}")
allowed=" kernel32.dll user32.dll gdi32.dll comctl32.dll shell32.dll msvcrt.dll advapi32.dll "
found=$(LC_ALL=C "$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$found" ] || { echo "no imports found in $program" >&2; exit 1; }
status=0
for dll in $found; do
  case "$allowed" in
    *" $dll "*) echo "ok: $dll" ;;
    *) echo "not a Windows system DLL: $dll" >&2; status=1 ;;
  esac
done
imported=$(LC_ALL=C "$objdump" -p "$program" |
           awk '/DLL Name:/ { names = 1; next } names && NF >= 3 && $1 ~ /^[0-9a-f]+$/ { print $NF }')

# The program's strings outside the import tables: "S NAME" for each C string, "M NAME" for each module name (a
# UTF-16 or C string ending in .dll), read from its sections.
strings=$(python3 - "$program" <<'PY'
import re, struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
sections, optional = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
table = pe + 24 + optional
for i in range(sections):
    name, _, _, raw_size, raw_offset = struct.unpack_from("<8sIIII", data, table + 40 * i)
    if name.rstrip(b"\0") == b".idata":
        continue
    body = data[raw_offset:raw_offset + raw_size]
    for text in re.findall(rb"(?<![\x20-\x7e])([A-Za-z_][A-Za-z0-9_]{3,})\0", body):
        print("S", text.decode())
    # Where a string ends at a module's name is certain, where it starts is not (a byte before it may look like a
    # character): each ending is a candidate, and only those that name an import library count.
    modules = [t.decode("utf-16-le") for t in re.findall(rb"((?:[A-Za-z0-9_]\0)+\.\0[dD]\0[lL]\0[lL]\0)\0\0", body)]
    modules += [t.decode() for t in re.findall(rb"([A-Za-z0-9_]+\.[dD][lL][lL])\0", body)]
    for module in modules:
        for start in range(len(module) - 4):
            print("M", module[start:].lower())
PY
)
modules=$(sed -n 's/^M //p' <<<"$strings" | sort -u)
names=$(sed -n 's/^S //p' <<<"$strings" | sort -u)
libdir=/usr/$triplet/lib
looked_up=""
for module in $modules; do
  library="$libdir/lib${module%.dll}.a"
  [ -f "$library" ] || continue
  # A 32-bit import library spells its functions as _Name@BYTES.
  exports=$(LC_ALL=C "${tools}nm" -g --defined-only "$library" 2>/dev/null | awk '$2 == "T" { print $3 }' |
            sed -E 's/^_(.*)@[0-9]+$/\1/' | sort -u)
  for function in $(comm -12 <(echo "$names") <(echo "$exports")); do looked_up+="$function ($module)"$'\n'; done
done
looked_up=$(sort -u <<<"$looked_up" | grep . || true)
if grep -qx GetProcAddress <<<"$imported" && [ -z "$looked_up" ]; then
  echo "the program imports GetProcAddress, yet no function that it looks up was found in it" >&2
  status=1
fi
while read -r function module; do
  [ -n "$function" ] || continue
  if grep -qx "$function" <<<"$imported"; then
    echo "imports $function $module, which it looks up at run time: Windows 7 lacks it" >&2
    status=1
  else
    echo "ok: looks up $function $module at run time, does not import it"
  fi
done <<<"$looked_up"
exit $status
