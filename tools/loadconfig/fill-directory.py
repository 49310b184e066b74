#!/usr/bin/env python3
"""Points a linked program's load configuration directory at its _load_config_used structure.

  fill-directory.py PROGRAM.exe LINKER.map

GNU ld 2.40 links the structure in but leaves the directory entry (data directory 10) empty, so Windows never reads
it. This finds the structure by its symbol's address in the linker's map (the program itself is stripped), checks
that the bytes there are such a structure (its Size field, and a rule in DependentLoadFlags), writes the entry and
the header's checksum again. The result depends on the program's bytes alone: the release stays reproducible. An
entry the linker has already filled is left as it is when it points to the same structure, and refused otherwise."""
import os
import re
import struct
import sys

LOAD_CONFIG = 10
# Per optional header: its magic, the size of the Windows 7 structure (the Size it must hold) and the offset of
# DependentLoadFlags in it (Reserved1 in older headers).
LAYOUTS = {0x10B: (0x48, 0x36), 0x20B: (0x70, 0x4E)}


def fail(message):
    sys.exit(f"fill-directory.py: {message}")


def symbol_address(map_text):
    # "                0x0000000140026000                _load_config_used" (i686: __load_config_used)
    found = re.findall(r"^\s+0x([0-9a-fA-F]+)\s+_{1,2}load_config_used\s*$", map_text, re.MULTILINE)
    if len(set(found)) != 1:
        fail(f"the map names _load_config_used {len(found)} times, not once")
    return int(found[0], 16)


def checksum(image, checksum_offset):
    """The PE header's checksum: 16-bit words added with end-around carry, the field itself left out, plus the
    file's length."""
    data = image[:checksum_offset] + b"\0\0\0\0" + image[checksum_offset + 4:]
    if len(data) % 2:
        data += b"\0"
    total = sum(struct.unpack(f"<{len(data) // 2}H", data))
    while total > 0xFFFF:
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(image)


def main():
    program, map_path = sys.argv[1], sys.argv[2]
    image = bytearray(open(program, "rb").read())
    with open(map_path, encoding="utf-8", errors="replace") as map_file:
        address = symbol_address(map_file.read())
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        fail(f"{program} is not a PE image")
    sections, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    if magic not in LAYOUTS:
        fail(f"unknown optional header magic {magic:#x}")
    size, flags_offset = LAYOUTS[magic]
    image_base = struct.unpack_from("<Q" if magic == 0x20B else "<I", image, optional + (24 if magic == 0x20B else 28))[0]
    directories = optional + (112 if magic == 0x20B else 96)
    count = struct.unpack_from("<I", image, directories - 4)[0]
    if count <= LOAD_CONFIG:
        fail(f"the header has {count} data directories, too few for the load configuration")
    rva = address - image_base
    offset = None
    table = optional + optional_size
    for index in range(sections):
        _, virtual_size, virtual_address, raw_size, raw_offset = struct.unpack_from("<8sIIII", image, table + 40 * index)
        if virtual_address <= rva and rva + size <= virtual_address + min(virtual_size, raw_size):
            offset = raw_offset + rva - virtual_address
    if offset is None:
        fail(f"_load_config_used (RVA {rva:#x}) lies in no section's file data")
    held_size = struct.unpack_from("<I", image, offset)[0]
    flags = struct.unpack_from("<H", image, offset + flags_offset)[0]
    if held_size != size or flags == 0:
        fail(f"the bytes at RVA {rva:#x} are no load configuration (Size {held_size:#x}, DependentLoadFlags {flags:#x})")
    entry = directories + 8 * LOAD_CONFIG
    held = struct.unpack_from("<II", image, entry)
    if held == (rva, size):
        return
    if held != (0, 0):
        fail(f"the load configuration directory already points to RVA {held[0]:#x}, size {held[1]:#x}")
    struct.pack_into("<II", image, entry, rva, size)
    checksum_offset = optional + 64
    struct.pack_into("<I", image, checksum_offset, checksum(image, checksum_offset))
    with open(program, "wb") as out:
        out.write(image)
    # The map describes the program as it now is: no older than it (the release check holds a map older than its
    # program for one of an earlier link).
    os.utime(map_path)


if __name__ == "__main__":
    main()
