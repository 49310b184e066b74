#!/usr/bin/env python3
"""Turns the program's PNG picture strips into the ready-made bitmaps the same-work floor loads.

   strip-bitmaps.py OUTPUT-DIR PNG...

For each ImgList<N>.png (8-bit palette, palette index 0 transparent) it writes Strip<N>.bmp, an 8-bit bitmap
with the strip's palette (the transparent pixels black), and StripMask<N>.bmp, a 1-bit mask whose set bits are
the transparent pixels: the form a plain Win32 program hands to ImageList_Add with no decoding of its own.
"""
import os
import re
import struct
import sys
import zlib


def read_palette_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, chunks, idat = 8, {}, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IDAT":
            idat += body
        else:
            chunks[kind] = body
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    if (depth, colour, interlace) != (8, 3, 0):
        sys.exit(f"{path}: expected an 8-bit palette image, not interlaced")
    palette = [tuple(chunks[b"PLTE"][i:i + 3]) for i in range(0, len(chunks[b"PLTE"]), 3)]
    raw = zlib.decompress(idat)
    rows, previous, stride = [], bytearray(width), width + 1
    for y in range(height):
        kind, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
        for x in range(width):
            left = line[x - 1] if x else 0
            up, upper_left = previous[x], previous[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else upper_left)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, palette, rows


def bitmap(width, height, bits, palette, rows):
    """A bottom-up bitmap file; rows are already packed to `bits` per pixel."""
    stride = (len(rows[0]) + 3) & ~3
    pixels = b"".join(row.ljust(stride, b"\0") for row in reversed(rows))
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(colours)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 3780, 3780, len(palette), 0)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + colours + pixels


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for path in sys.argv[2:]:
        size = re.search(r"(\d+)\.png$", path).group(1)
        width, height, palette, rows = read_palette_png(path)
        palette = [(0, 0, 0)] + palette[1:]
        mask_rows = [bytes(sum(0x80 >> bit for bit in range(8) if x + bit < width and row[x + bit] == 0)
                           for x in range(0, width, 8)) for row in rows]
        with open(os.path.join(out, f"Strip{size}.bmp"), "wb") as f:
            f.write(bitmap(width, height, 8, palette, rows))
        with open(os.path.join(out, f"StripMask{size}.bmp"), "wb") as f:
            f.write(bitmap(width, height, 1, [(0, 0, 0), (255, 255, 255)], mask_rows))


main()
