#!/usr/bin/env python3
"""Which libraries' code and data the linker put into a program, read from its map (ld's -Map), and whether the
notices file that goes with the program carries the notice of each one whose licence asks for it.

  linked-libraries.py MAP                 lists what reaches the program: one line per library, with its bytes
  linked-libraries.py MAP NOTICES_FILE    the same, then fails unless NOTICES_FILE holds a section for each
                                          library that asks for a notice, and none for a library not linked in

Every input file of the link that gives the program at least one byte is sorted into one of the libraries in
LIBRARIES below, by its path; a file that none of them names fails the check: a new library is a decision, with its
licence read. Grinlet's own objects are the link's relative paths, files of the build tree beside the map.
A section of the notices file is a title line between two lines of dashes; its title is the library's name."""
import os
import re
import sys

# (name, the notice its licence asks for in every copy of the program or None, the input files that are it)
TRIPLET = r"/usr/(?:lib/gcc/)?(?:i686|x86_64)-w64-mingw32"
LIBRARIES = [
    # GPL 3 with the GCC Runtime Library Exception: a program compiled by GCC may carry them on its own terms
    # (libssp: the stack protector's check).
    ("GCC runtime libraries", None,
     re.compile(TRIPLET + r"/[^/]+/(libstdc\+\+|libsupc\+\+|libgcc|libgcc_eh|libssp|libssp_nonshared)\.a|" + TRIPLET + r"/[^/]+/crt(begin|end)\.o")),
    # The posix thread model's threads (MIT licence and a BSD part): its notice must go with the program.
    ("winpthreads", "winpthreads", re.compile(TRIPLET + r"/lib/lib(win)?pthread\.a")),
    # The start-up code and the C library's glue (ZPL 2.1 where not in the public domain), and the import libraries of
    # the Windows DLLs that tests/imports.sh allows.
    ("mingw-w64 runtime", "mingw-w64 runtime",
     re.compile(TRIPLET + r"/lib/(crt2u?\.o|crtbegin\.o|crtend\.o|lib(mingw32|mingwex|moldname|msvcrt)\.a|"
                r"lib(kernel32|user32|gdi32|comctl32|shell32|advapi32)\.a)")),
]
OWN = "Grinlet"
LINKER = "the linker's own"

INPUT = re.compile(r"^ (\S+)?\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$")


def input_files(map_path):
    """Bytes the program holds from each input file, from the map's memory map (not its list of discarded input)."""
    sizes = {}
    in_memory_map = False
    pending_section = None
    with open(map_path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if line.startswith("Linker script and memory map"):
                in_memory_map = True
                continue
            if not in_memory_map:
                continue
            if re.match(r"^ (\.\S+|COMMON)$", line):   # a long section name, its address and size on the next line
                pending_section = line.strip()
                continue
            match = INPUT.match(line if pending_section is None else " " + pending_section + line)
            pending_section = None
            if not match or match.group(1) in ("*fill*", None) or match.group(1).startswith(".debug"):
                continue
            size = int(match.group(2), 16)
            if size == 0:
                continue
            path = match.group(3).strip()
            archive = re.sub(r"\(.*\)$", "", path)   # libfoo.a(member.o) -> libfoo.a
            sizes[archive] = sizes.get(archive, 0) + size
    if not in_memory_map:
        sys.exit("%s: not a linker map (no memory map in it)" % map_path)
    return sizes


def library_of(path, build_dir):
    if path == "dll stuff":                 # the import tables, which the linker itself writes
        return LINKER, None
    if not os.path.isabs(path):
        return (OWN, None) if os.path.isfile(os.path.join(build_dir, path)) else (None, None)
    real = os.path.realpath(path)
    for name, notice, files in LIBRARIES:
        if files.fullmatch(real):
            return name, notice
    return None, None


def notice_sections(notices_path):
    with open(notices_path, encoding="utf-8") as file:
        lines = file.read().splitlines()
    rule = re.compile(r"^-{20,}$")
    return [lines[i] for i in range(1, len(lines) - 1) if rule.match(lines[i - 1]) and rule.match(lines[i + 1])]


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: linked-libraries.py MAP [NOTICES_FILE]")
    problems = []
    reached = {}    # library name -> (notice, bytes, files)
    for path, size in sorted(input_files(sys.argv[1]).items()):
        name, notice = library_of(path, os.path.dirname(os.path.abspath(sys.argv[1])))
        if name is None:
            problems.append("%s (%d bytes) is no library that this check knows: read its licence, then add it to "
                            "LIBRARIES in %s" % (os.path.realpath(path), size, sys.argv[0]))
            continue
        _, total, files = reached.get(name, (notice, 0, set()))
        reached[name] = (notice, total + size, files | {os.path.basename(path)})
    for name, (notice, total, files) in sorted(reached.items()):
        print("%-22s %8d bytes  %-24s %s" % (name, total, "notice: " + notice if notice else "no notice asked",
                                             " ".join(sorted(files))))
    if len(sys.argv) == 3:
        sections = notice_sections(sys.argv[2])
        asked = {notice for notice, _, _ in reached.values() if notice}
        for notice in sorted(asked - set(sections)):
            problems.append("the link brings in %s, whose notice %s does not carry" % (notice, sys.argv[2]))
        for section in sorted(set(sections) - asked):
            problems.append("%s carries a notice of '%s', which the link does not bring in" % (sys.argv[2], section))
    for problem in problems:
        print("FAIL: " + problem, file=sys.stderr)
    sys.exit(1 if problems else 0)


main()
