#!/usr/bin/env python3
"""Holds what the pages say about the built programs against the programs themselves.

  python3 tests/page-figures.py [WIN32_TREE WIN64_TREE]     (build/win32 and build/win64 by default)

Each statement below is a figure that a build shows: the programs' sizes, the DLLs they import, the calls to the
stack protector's failure routine, the libraries the linker's map names. Each is found on its page by its words,
exactly once (reworded, it fails here too, so that it is not left unchecked), and compared with what the build
gives; a failure names the page and the line, what it says and what the build gives. Every other figure on the
pages is printed by the command the page names, or given with the date and commit of the run that measured it.

Run by the release check (tests/release.sh), after the build; by hand: `./grinlet.sh build`, then this. A change
that moves a figure (a few bytes of code move the sizes) writes the new figure on the page in the same commit."""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OBJDUMP = {"win32": "i686-w64-mingw32-objdump", "win64": "x86_64-w64-mingw32-objdump"}


def run(*command):
    # Tools' output in English whatever the user's locale.
    return subprocess.run(command, check=True, capture_output=True, text=True,
                          env={**os.environ, "LC_ALL": "C"}).stdout


class Build:
    """What one build's program shows: its size, its DLLs, its stack-protector calls, its libraries."""

    def __init__(self, name, tree):
        self.name, self.program, self.map = name, os.path.join(tree, "Grinlet.exe"), os.path.join(tree, "Grinlet.map")
        for path in (self.program, self.map):
            if not os.path.isfile(path):
                sys.exit(f"page-figures.py: no {path}: build first (./grinlet.sh build)")
        self.size = os.path.getsize(self.program)
        headers = run(OBJDUMP[name], "-p", self.program)
        self.dlls = sorted(re.findall(r"^\s*DLL Name: (\S+)$", headers, re.MULTILINE), key=str.lower)
        hardening = run(sys.executable, os.path.join(ROOT, "tools/release/hardening.py"), OBJDUMP[name],
                        self.program, self.map)
        found = re.search(r"^ok\s+stack protector: (\d+) calls to __stack_chk_fail", hardening, re.MULTILINE)
        if not found:
            sys.exit(f"page-figures.py: tools/release/hardening.py printed no count of stack-protector calls for "
                     f"{self.program}:\n{hardening}")
        self.stack_calls = int(found.group(1))
        libraries = run(sys.executable, os.path.join(ROOT, "tools/release/linked-libraries.py"), self.map)
        self.libraries = [re.split(r"\s{2,}", line.strip())[0] for line in libraries.splitlines() if line.strip()]


def number(text):
    return int(text.replace(",", ""))


def dll_list(text):
    return sorted(re.findall(r"`([^`]+\.dll)`", text, re.IGNORECASE), key=str.lower)


def table_after(lines, at):
    """The first cells of the table that starts after line `at` (its heading and rule left out)."""
    cells, start = [], at + 1
    while start < len(lines) and not lines[start].startswith("|"):
        start += 1
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        cells.append(line.split("|")[1].strip())
    return cells


# (page, what it states, the words that find it, what the build gives, what the page gives)
STATEMENTS = [
    ("docs/release.md", "the programs' sizes",
     r"the 32-bit program is ([\d,]+) bytes and the 64-bit one ([\d,]+) bytes",
     lambda b: [b["win32"].size, b["win64"].size], lambda m, lines, i: [number(m.group(1)), number(m.group(2))]),
    ("docs/release.md", "the calls to the stack protector's failure routine",
     r"the release check counts ([\d,]+) call sites in the 32-bit program and ([\d,]+) in the 64-bit one",
     lambda b: [b["win32"].stack_calls, b["win64"].stack_calls],
     lambda m, lines, i: [number(m.group(1)), number(m.group(2))]),
    ("docs/release.md", "the DLLs each program imports",
     r"Each program imports these DLLs and no other: (.*)$",
     lambda b: [[d.lower() for d in b["win32"].dlls], [d.lower() for d in b["win64"].dlls]],
     lambda m, lines, i: [[d.lower() for d in dll_list(m.group(1))]] * 2),
    ("docs/release.md", "the libraries the linker's map names, in the order linked-libraries.py prints them",
     r"prints one line for each of these, with the bytes it gives the program:$",
     lambda b: [b["win32"].libraries, b["win64"].libraries],
     lambda m, lines, i: [table_after(lines, i)] * 2),
]


def main():
    trees = sys.argv[1:3] if len(sys.argv) == 3 else [os.path.join(ROOT, "build/win32"),
                                                      os.path.join(ROOT, "build/win64")]
    builds = {"win32": Build("win32", trees[0]), "win64": Build("win64", trees[1])}
    failed = 0
    for page, what, words, built, stated in STATEMENTS:
        with open(os.path.join(ROOT, page), encoding="utf-8") as file:
            lines = file.read().splitlines()
        places = [(i, m) for i, line in enumerate(lines) for m in [re.search(words, line)] if m]
        if len(places) != 1:
            print(f"FAIL {page}: {what}: {len(places)} lines say \"{words}\" where one should; reworded, the "
                  f"statement and this check (tests/page-figures.py) change together")
            failed += 1
            continue
        i, match = places[0]
        says, gives = stated(match, lines, i), built(builds)
        for build, said, given in zip(("32-bit", "64-bit"), says, gives):
            if said == given:
                print(f"ok   {page}:{i + 1}: {what}, {build}: {given}")
            else:
                print(f"FAIL {page}:{i + 1}: {what}, {build}: the page says {said}, the build gives {given}: "
                      f"write {given} there")
                failed += 1
    if failed:
        sys.exit(f"page-figures.py: {failed} of the pages' statements do not hold for this build")


if __name__ == "__main__":
    main()
