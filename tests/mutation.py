#!/usr/bin/env python3
"""Proves the readers' host tests: switches off each refusal of the picture-strip reader (png/) and of the placement
file's reader (settings/Placement.cpp) in turn, runs that reader's host tests, and lists the refusals that no test
notices. Fails when one survives.

    python3 tests/mutation.py [BUILD_DIR]        (default: build/mutation)

The refusals are found in the sources, so a new check is switched off without anyone listing it: every
`throw FormatError(...)` in png/, and in settings/Placement.cpp every refusal of a number, a key or a line
(`return std::nullopt;`, `return false;`, `return -1;`, `continue;`). A refusal switched off does nothing, as if its
line were deleted; one that ends its function returns an empty value instead.

A copy of the source tree in BUILD_DIR/source is built once (BUILD_DIR/tree, the host build's settings), with each
refusal behind a switch: the run with GRINLET_MUTATION=N leaves out refusal N and only that one. One build instead
of one a refusal, and the same program runs as with that line deleted.
"""
import os
import re
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PNG_TEST = "png/png_test"
PLACEMENT_TEST = "settings/placement_test"
# Each reader's sources, the pattern of its refusals, and the test program that must notice each one.
READERS = [
    ("png/Inflate.cpp", "throw", PNG_TEST),
    ("png/PalettePng.cpp", "throw", PNG_TEST),
    ("settings/Placement.cpp", "return", PLACEMENT_TEST),
]
# The tests that name each refusal's reason run first; the whole program only for a refusal they miss.
FIRST_TESTS = {PNG_TEST: "*Reason*:*Expects*", PLACEMENT_TEST: "*"}
RETURN_REFUSAL = re.compile(r"\b(return std::nullopt;|return false;|return -1;|continue;)")
THROW_REFUSAL = re.compile(r"\bthrow FormatError\(")
LIMIT = 120  # seconds for one run of a test program; a refusal switched off may make a reader loop

PRELUDE = """#include <cstdlib>
namespace grinlet_mutation {
// True for the refusal that GRINLET_MUTATION names: tests/mutation.py switches that one off.
inline bool Off(int refusal) {
    static const int off = [] {
        const char* chosen = std::getenv("GRINLET_MUTATION");
        return chosen ? std::atoi(chosen) : 0;
    }();
    return refusal == off;
}
}  // namespace grinlet_mutation
"""


def statement_end(text, start):
    """The index just past the `;` that ends the statement starting at `start` (string literals skipped)."""
    depth, i = 0, start
    while i < len(text):
        c = text[i]
        if c in "\"'":
            i += 1
            while text[i] != c:
                i += 2 if text[i] == "\\" else 1
        elif c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif c == ";" and depth == 0:
            return i + 1
        i += 1
    raise ValueError("no end of the statement at %d" % start)


def refusals(text, kind):
    """(start, end) of each refusal statement, outside comments."""
    pattern = THROW_REFUSAL if kind == "throw" else RETURN_REFUSAL
    found = []
    for match in pattern.finditer(text):
        line_start = text.rfind("\n", 0, match.start()) + 1
        if "//" in text[line_start:match.start()]:
            continue
        found.append((match.start(), statement_end(text, match.start())))
    return found


def with_switches(text, kind, first_number):
    """The source with each refusal behind its switch, and a description of each: (number, line, statement)."""
    sites = refusals(text, kind)
    described, out, last = [], [], 0
    for offset, (start, end) in enumerate(sites):
        number = first_number + offset
        statement = text[start:end]
        before = text[:start].rstrip()
        # A refusal that is a statement of its own at the end of a function must still leave it with a value.
        alone = before.endswith((";", "{", "}"))
        out.append(text[last:start])
        out.append("{ if (!grinlet_mutation::Off(%d)) %s%s }" % (number, statement, " return {};" if alone else ""))
        last = end
        described.append((number, text.count("\n", 0, start) + 1, " ".join(statement.split())))
    out.append(text[last:])
    return PRELUDE + "".join(out), described


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def copy_sources(source):
    """The working tree without its build folders, into `source`; unchanged files keep their times (quick rebuilds)."""
    for folder, dirs, files in os.walk(ROOT):
        relative = os.path.relpath(folder, ROOT)
        if relative == ".":
            dirs[:] = [d for d in dirs if d not in ("build", ".git")]
        for name in files:
            if relative == "." and name == ".git":
                continue
            with open(os.path.join(folder, name), "rb") as f:
                write_if_changed(os.path.join(source, relative, name), f.read())


def run(tree, program, mutation, test_filter):
    """Passed, or the name of the first failed test (or how the program stopped)."""
    env = dict(os.environ, GRINLET_MUTATION=str(mutation))
    command = [os.path.join(tree, program), "--gtest_fail_fast", "--gtest_filter=" + test_filter]
    try:
        result = subprocess.run(command, env=env, capture_output=True, text=True, errors="replace", timeout=LIMIT)
    except subprocess.TimeoutExpired:
        return "did not end within %d s" % LIMIT
    if result.returncode == 0:
        return None
    failed = re.findall(r"^\[  FAILED  \] (\S+)", result.stdout, re.M)
    if failed:
        return failed[0]
    running = re.findall(r"^\[ RUN      \] (\S+)", result.stdout, re.M)
    return "%s, which stopped the program (exit status %d: a sanitizer or a library assertion)" % (
        running[-1] if running else "no test", result.returncode)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "mutation"))
    source, tree = os.path.join(build, "source"), os.path.join(build, "tree")
    started = time.monotonic()
    copy_sources(source)
    plan = []  # (number, file, line, statement, program)
    for path, kind, program in READERS:
        with open(os.path.join(ROOT, path)) as f:
            text, described = with_switches(f.read(), kind, len(plan) + 1)
        if not described:
            print("mutation: found no refusal in %s: the patterns in tests/mutation.py no longer fit it" % path)
            return 1
        write_if_changed(os.path.join(source, path), text.encode())
        plan += [(number, path, line, statement, program) for number, line, statement in described]

    subprocess.run(["cmake", "-S", source, "-B", tree, "-G", "Ninja", "-DGRINLET_TESTS=ON"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", tree, "--target", PNG_TEST.split("/")[1], PLACEMENT_TEST.split("/")[1]],
                   check=True, stdout=subprocess.DEVNULL)
    built = time.monotonic()
    for program in (PNG_TEST, PLACEMENT_TEST):
        failure = run(tree, program, 0, "*")
        if failure:
            print("mutation: %s fails with every refusal in place: %s" % (program, failure))
            return 1

    survivors = []
    for number, path, line, statement, program in plan:
        caught = run(tree, program, number, FIRST_TESTS[program])
        if not caught and FIRST_TESTS[program] != "*":
            caught = run(tree, program, number, "*")
        if caught:
            print("killed   %s:%d %s\n         by %s" % (path, line, statement, caught))
        else:
            print("SURVIVED %s:%d %s" % (path, line, statement))
            survivors.append("%s:%d %s" % (path, line, statement))
    finished = time.monotonic()
    print("mutation: %d refusals switched off in turn, %d noticed by a test, %d not (build %.0f s, runs %.0f s)" % (
        len(plan), len(plan) - len(survivors), len(survivors), built - started, finished - built))
    for survivor in survivors:
        print("  no test notices: " + survivor)
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
