#!/usr/bin/env bash
# Checks that a built program imports only DLLs that ship with every Windows installation, and none of the
# newer functions that it finds at run time instead.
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
# Nor any function newer than Windows 7, where the program must still start: those are looked up at run time.
newer="GetDpiForWindow GetDpiForSystem GetSystemMetricsForDpi SystemParametersInfoForDpi EnableNonClientDpiScaling
       AdjustWindowRectExForDpi SetThreadDpiAwarenessContext SetProcessDpiAwarenessContext GetDpiForMonitor
       SetProcessDpiAwareness SetDefaultDllDirectories"
functions=$(LC_ALL=C "$1" -p "$2" | awk '/DLL Name:/ { names = 1; next } names && NF >= 3 && $1 ~ /^[0-9a-f]+$/ { print $NF }')
for function in $newer; do
  if echo "$functions" | grep -qx "$function"; then echo "imports $function, which Windows 7 lacks" >&2; status=1; fi
done
exit $status
