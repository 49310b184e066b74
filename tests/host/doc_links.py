#!/usr/bin/env python3
"""The read-me and the pages under docs/ hold together: every relative link and picture names a file of the
tree, every #anchor names a heading of the page it points into, and every page under docs/ is linked from the
read-me.   doc_links.py SOURCE_DIR"""
import pathlib
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")


def prose(text):
    """The text without code blocks and code spans, where brackets are not links."""
    text = re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)
    text = "\n".join(line for line in text.split("\n") if not line.startswith("    "))
    return re.sub(r"`[^`\n]*`", "", text)


def anchors(page):
    """The anchors a Markdown renderer gives a page's headings: lower case, punctuation dropped, blanks as '-'."""
    found = set()
    for line in prose(page.read_text(encoding="utf-8")).split("\n"):
        if line.startswith("#"):
            title = line.lstrip("#").strip().lower()
            found.add(re.sub(r"[^\w\- ]", "", title).replace(" ", "-"))
    return found


def problems(root):
    pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    linked = set()
    for page in pages:
        for target in LINK.findall(prose(page.read_text(encoding="utf-8"))):
            if re.match(r"[a-z]+:", target):
                continue  # a web address
            path, _, anchor = target.partition("#")
            file = (page.parent / path).resolve() if path else page.resolve()
            where = f"{page.relative_to(root)}: {target}"
            if not file.is_file():
                yield f"{where}: no such file"
            elif anchor and file.suffix == ".md" and anchor not in anchors(file):
                yield f"{where}: no heading with that anchor"
            if page.name == "README.md":
                linked.add(file)
    for page in pages[1:]:
        if page.resolve() not in linked:
            yield f"{page.relative_to(root)}: not linked from README.md"


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    found = list(problems(root))
    for problem in found:
        print(problem)
    print(f"links in README.md and docs/*.md: {len(found)} problem(s)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
