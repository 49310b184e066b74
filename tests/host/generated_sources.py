#!/usr/bin/env python3
"""The committed files that a script writes are what the script writes now, twice alike; and the README's pictures,
which `./grinlet.sh readme-pictures` takes under Wine (too slow for a host test to take again), hold no time stamp,
so that taking them again changes no byte where no pixel changed.

  generated_sources.py SOURCE_DIR

Each generator below is run twice from the source folder; a committed file that differs from its output fails,
naming the file and the command that writes it. (picturegen's and helpgen's files: host.pictures, host.help.)"""
import os
import struct
import subprocess
import sys

# (the committed file, the command that writes it on its standard output)
GENERATED = [
    ("tools/helpgen/Cp932Table.cpp", ["python3", "tools/helpgen/make-cp932-table.py"]),
]
# The pictures tools/readme-pictures.sh writes.
README_PICTURES = ["docs/grinlet.png", "docs/tray-menu.png", "docs/palette-scaling.png", "docs/tray-menu-scaling.png"]


def time_stamps(png):
    """The chunks of a PNG that hold a time: tIME, and the text chunks whose keyword starts with "date"."""
    found, at = [], 8
    while at + 8 <= len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"tIME" or (kind in (b"tEXt", b"zTXt", b"iTXt") and body.split(b"\0")[0].startswith(b"date")):
            found.append(kind.decode() + (" " + body.split(b"\0")[0].decode("latin-1") if kind != b"tIME" else ""))
        at += 12 + length
    return found


def main():
    root = sys.argv[1]
    failed = 0
    for path, command in GENERATED:
        command = [sys.executable if part == "python3" else part for part in command]
        runs = [subprocess.run(command, cwd=root, check=True, capture_output=True).stdout for _ in range(2)]
        with open(os.path.join(root, path), "rb") as file:
            committed = file.read()
        written = f"`python3 {' '.join(command[1:])} > {path}`"
        if runs[0] != runs[1]:
            print(f"FAIL {path}: {written} writes other bytes on its second run")
            failed += 1
        elif runs[0] != committed:
            print(f"FAIL {path} differs from what {written} writes: run it in the source folder and commit the file")
            failed += 1
        else:
            print(f"ok   {path} is what {written} writes, every time")
    for path in README_PICTURES:
        with open(os.path.join(root, path), "rb") as file:
            stamps = time_stamps(file.read())
        if stamps:
            print(f"FAIL {path} holds a time stamp ({', '.join(stamps)}): take it again with `./grinlet.sh "
                  f"readme-pictures`, whose tools/readme-pictures.sh leaves them out")
            failed += 1
        else:
            print(f"ok   {path} holds no time stamp")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
