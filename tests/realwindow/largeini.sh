#!/usr/bin/env bash
# A Grinlet.ini of 1 GiB beside the program (a wrong file renamed, a damaged disk) is read as a file that cannot be
# opened: the window opens with the defaults, and the start reads no more from the disk than with a small file
# (what the program's process reads, from Linux: /proc/PID/io). At the end the six lines take its place. The file is
# sparse: made at once, it takes no disk.
source "$(dirname "$0")/lib.sh"

INI="$RW_DIR/Grinlet.ini"
placement_file() { printf '%s\r\n' '// Grinlet Init File  (Grinlet.ini)' '' "Left=$1" "Top=$2" "Width=$3" "Height=$4"; }

# The bytes that the processes running this copy of Grinlet.exe in this prefix have read (rchar: every read,
# from the disk or the cache). Under emulation the process is the emulator's, which reads for the program.
bytes_read() {
  local proc total=0 read
  for proc in $(grep -lsaF "$RW_DIR/Grinlet.exe" /proc/[0-9]*/cmdline); do
    proc=${proc%/cmdline}
    { tr '\0' '\n' <"$proc/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    read=$(awk '$1 == "rchar:" { print $2 }' "$proc/io" 2>/dev/null) || continue
    total=$((total + ${read:-0}))
  done
  echo "$total"
}

# A small file first, for the comparison: the placement it holds is where the window opens.
placement_file 300 200 150 330 >"$INI"
rw_start
small=$(bytes_read)
check_eq "with a small file, the window opens where it says" "300 200 150 330" "$(rw_geometry)"
rw_quit_from_menu
check_eq "the program ends with exit code 0" 0 "$(rw_wait_exit)"

# The same placement as its first lines, then 1 GiB in all.
placement_file 300 200 150 330 >"$INI"
truncate -s 1G "$INI"
rw_start
large=$(bytes_read)
check_eq "with a file of 1 GiB, the window opens with the defaults" "0 0 120 300" "$(rw_geometry)"
echo "the start read $small bytes with the small file, $large bytes with the large one"
[ "$small" -gt 0 ] || fail "no process of this Grinlet.exe was found to measure"
[ "$large" -lt $((small + 16 * 1024 * 1024)) ] ||
  fail "the start read $((large - small)) bytes more with the large file: it read the file"
echo "ok: the start read no more than 16 MiB more with the large file than with the small one"
rw_quit_from_menu
check_eq "the program ends with exit code 0" 0 "$(rw_wait_exit)"
check_eq "the six lines took the large file's place" "$(placement_file 0 0 120 300 | od -An -c)" "$(od -An -c "$INI")"
