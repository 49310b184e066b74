#!/usr/bin/env bash
# DLLs planted beside Grinlet.exe (a Downloads folder) under the names of the DLLs that a cryptographic provider loads
# by name (bcrypt.dll, crypt32.dll, cryptbase.dll, rsaenh.dll), each of the test's own, which leaves a marker from its
# DllMain when loaded; Wine is told to prefer a DLL of that name found by the search (native before its own, as Windows
# takes any DLL that is not a KnownDLL). Grinlet starts and shows its window, and none of them is loaded: nothing runs
# before its DLL search is narrowed to System32 that could load one.
source "$(dirname "$0")/lib.sh"

PLANTED=(bcrypt crypt32 cryptbase rsaenh)
DOWNLOADS="$RW_DIR/Downloads"
mkdir -p "$DOWNLOADS"
cp "$RW_DIR/Grinlet.exe" "$DOWNLOADS/Grinlet.exe"
for name in "${PLANTED[@]}"; do rw_build_dll plantdll "$DOWNLOADS/$name.dll"; done
overrides="$WINEDLLOVERRIDES;$(IFS=,; echo "${PLANTED[*]}")=n,b"

wine_before=("${RW_WINE[@]}")
RW_WINE=(env WINEDLLOVERRIDES="$overrides" "${wine_before[@]}")
RW_PROGRAM="$DOWNLOADS/Grinlet.exe" rw_start
RW_WINE=("${wine_before[@]}")
check_eq "the window shows" 1 "$(xdotool search --onlyvisible --name '^Grinlet$' | wc -l)"
for name in "${PLANTED[@]}"; do
  check_eq "$name.dll beside the program is not loaded" "" "$(ls "$DOWNLOADS" | grep -Fx "$name.dll.loaded")"
done
rw_quit_from_menu
check_eq "ends with exit code 0" 0 "$(rw_wait_exit)"
for name in "${PLANTED[@]}"; do
  check_eq "$name.dll beside the program was not loaded as it ended" "" "$(ls "$DOWNLOADS" | grep -Fx "$name.dll.loaded")"
done
