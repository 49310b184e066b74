"""The record of test runs (docs/test-runs.md) lists in its latest stability round exactly the tests under Wine that the
64-bit tree holds: a row for each Windows-side test (win.NAME) and each real-window test (rw.NAME, the target left off),
and no row for a test that is no more.
    test_runs_page.py ROOT TREE"""
import json
import re
import subprocess
import sys

HEADING = "## The latest stability round"


def table_names(page):
    with open(page, encoding="utf-8") as f:
        text = f.read()
    if HEADING not in text:
        sys.exit("%s: no section '%s'" % (page, HEADING))
    section = text.split(HEADING, 1)[1].split("\n## ", 1)[0]
    return [m.group(1) for m in re.finditer(r"^\| `([^`]+)` \|", section, re.M)]


def tree_names(tree):
    listing = subprocess.run(["ctest", "--show-only=json-v1", "-L", "^(program|script)$"], cwd=tree, check=True,
                             capture_output=True, text=True).stdout
    names = []
    for test in json.loads(listing)["tests"]:
        name = test["name"]
        names.append(re.sub(r"^(rw\..*)\.[^.]+$", r"\1", name) if name.startswith("rw.") else name)
    return names


def main():
    root, tree = sys.argv[1:3]
    page = root + "/docs/test-runs.md"
    listed, held = table_names(page), tree_names(tree)
    missing = sorted(set(held) - set(listed))
    gone = sorted(set(listed) - set(held))
    twice = sorted({n for n in listed if listed.count(n) > 1})
    for name in missing:
        print("docs/test-runs.md: the latest stability round has no row for %s" % name)
    for name in gone:
        print("docs/test-runs.md: the latest stability round has a row for %s, which is no test" % name)
    for name in twice:
        print("docs/test-runs.md: the latest stability round lists %s twice" % name)
    if missing or gone or twice:
        return 1
    print("ok: docs/test-runs.md lists the %d tests under Wine, each once" % len(held))
    return 0


if __name__ == "__main__":
    sys.exit(main())
