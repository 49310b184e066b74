#!/usr/bin/env python3
# Writes Cp932Table.cpp: every double-byte character of Windows code page 932, one row of UTF-8
# text per lead byte. Run it again only if the table's layout changes:
#   python3 tools/helpgen/make-cp932-table.py > tools/helpgen/Cp932Table.cpp
# Where several codes stand for one character, the row keeps only the code Windows writes for it
# (the lowest, except that NEC's copies of IBM's characters in ED-EE never win); the others
# are left blank, so that reading the table back gives one code for each character.
import sys

TRAILS = [t for t in range(0x40, 0xFD) if t != 0x7F]
LEADS = [l for l in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))]


def decode(code):
    try:
        return bytes([code >> 8, code & 0xFF]).decode("cp932")
    except UnicodeDecodeError:
        return None


def preferred(codes):
    not_nec_copies = [c for c in codes if not 0xED00 <= c < 0xEF00]
    return min(not_nec_copies or codes)


codes_of = {}
for lead in LEADS:
    for trail in TRAILS:
        char = decode(lead << 8 | trail)
        if char is not None and len(char) == 1:
            codes_of.setdefault(char, []).append(lead << 8 | trail)
kept = {preferred(codes): char for char, codes in codes_of.items()}

out = sys.stdout
out.write("// Windows code page 932, double-byte part: written by make-cp932-table.py, do not edit.\n")
out.write("// Each row is a lead byte and the characters of its trail bytes 40-7E and 80-FC in order,\n")
out.write("// a blank where that code is not used.\n")
out.write('#include "Cp932.h"\n\nnamespace helpgen {\n\n')
rows = []
for lead in LEADS:
    row = "".join(kept.get(lead << 8 | trail, " ") for trail in TRAILS)
    if row.strip():
        rows.append((lead, row))
out.write("const std::vector<Cp932Row> Cp932Rows = {\n")
for lead, row in rows:
    escaped = row.replace("\\", "\\\\").replace('"', '\\"')
    out.write('    {0x%02X, "%s"},\n' % (lead, escaped))
out.write("};\n\n}  // namespace helpgen\n")
