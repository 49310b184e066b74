#!/usr/bin/env bash
# Checks that a built program imports only DLLs that ship with every Windows installation.
# Usage: imports.sh OBJDUMP PROGRAM
set -euo pipefail
allowed=" kernel32.dll user32.dll gdi32.dll comctl32.dll shell32.dll msvcrt.dll advapi32.dll "
found=$(LC_ALL=C "$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$found" ] || { echo "no imports found in $2" >&2; exit 1; }
status=0
for dll in $found; do
  case "$allowed" in
    *" $dll "*) echo "ok: $dll" ;;
    *) echo "not a Windows system DLL: $dll" >&2; status=1 ;;
  esac
done
exit $status
