#!/usr/bin/env python3
"""Proves the readers' host tests: weakens each refusal of the picture-strip reader (png/) and of the placement file's
reader (settings/), each decision of the tray icon's input model (platform/TrayInput.cpp and .h), each statement of
theirs that changes what they keep and each of their numbers, in turn, runs their host tests, and lists every weakening
that no test notices. Fails when one survives that is not listed below as one that no input can tell apart from the
original.

    python3 tests/mutation.py [BUILD_DIR]        (default: build/mutation)
    python3 tests/mutation.py BUILD_DIR TREE     (another source tree, whose guards.py sets GUARDS and EQUIVALENT:
                                                  the check's own test, tests/host/mutation_test.sh)

What is guarded, and by which tests, is the list GUARDS: folders (every C++ file under them, .cpp, .cc, .cxx, .h, .hh
and .hpp, in subfolders too and new files included) or files, the kind of their refusals, the host test program that
must notice each weakening, and that program's sources. The refusals are found by meaning, not by spelling:
- THROWS: every `throw` statement, whatever the exception's name is spelt like (`throw FormatError(`,
  `throw png::FormatError{` ...);
- VALUES: every statement that gives up on a value: `return std::nullopt;`, `return false;`, `return -1;`,
  `return {};`, `return nullptr;`, `continue;`;
- BRANCHES, for a model that decides rather than refuses: every `if` condition, and every condition joined by `&&` or
  `||` that a function returns or a variable takes.
A refusal that cannot be switched off on its own (one that does not start a statement, such as a `throw` inside an
expression, or a `throw;` that passes another refusal on) fails the check, naming it.

Each refusal gives these weakenings ("mutants"), each switched off in its own run:
- whole: the refusal does nothing, as if its line were deleted (one that ends its function returns an empty value);
- part: each operand of an `||` in the refusal's `if` condition, made false on its own;
- and: each operand of an `&&` in that condition (in an operand of its `||`, or in brackets around all of it), made
  true on its own;
- limit: each `<`, `<=`, `>`, `>=` of that condition moved by one (`<` to `<=`, `<=` to `<`, `>` to `>=`, `>=` to `>`).
A decision (BRANCHES) gives: whole: an `if` condition made false; part: each operand of its top-level `||` made
false, or, where it has none, each operand of its top-level `&&` made true; limit: as above.
Every guarded file also gives, whatever its kind:
- delete: each statement that changes what the code keeps left out on its own: an assignment (compound ones too), an
  increment or decrement, a call that changes a container, an optional or a view (`reset`, `clear`, `push_back`,
  `insert`, `resize`, `remove_prefix` ...). Declarations are not statements of this kind (leaving one out does not
  compile);
- constant: each integer literal moved by one, up and down (a table's entries, block lengths, times, limits, shifts,
  indices), except a pure buffer size: a number in a template's arguments (`std::array<std::uint8_t, 19>`), which sizes
  a buffer or table and which the compiler holds the table's initialiser to; and a refusal's own value (`return -1;`),
  which is weakened as the refusal. A number the compiler must know (a case label, a constexpr constant that sizes an
  array) is moved in a build of its own: ninja compiles that one file again and links its test program; one whose
  moved build does not compile (a case label that another label of its switch already has) is not a weakening, and
  the output lists it as "no build".

A weakening counts as noticed ("killed") only in these ways, which the output says for each:
- a test fails and its output names the refusal's message (for THROWS: the longest text of the message);
- for VALUES and BRANCHES, which carry no message: a test's expectation fails (not a crash);
- for BRANCHES also a sanitizer or the standard library's assertions stopping a test: the model's test program runs
  nothing but the model, so such a stop can only come from the weakened decision (a guard of an empty value, say);
- a sanitizer or the standard library's assertions stop the program in a test whose source carries that refusal's case
  (its message);
- for a statement left out or a number moved, which no message names: any test of the program whose expectation fails,
  that a sanitizer or the library's assertions stop, or that no longer ends (within its time, or before it grows past
  MEMORY_LIMIT): an index that no longer moves. These run test by test, the quickest first, until one notices.
Any other end (a crash in a test that does not carry the case, a refusal's run that does not end within LIMIT) is not a
kill: the check then runs the other tests, and fails when none of them notices.

A copy of the source tree in BUILD_DIR/source is built once (BUILD_DIR/tree, the host build's settings), with each
weakening behind a switch: the run with GRINLET_MUTATION=N applies weakening N and only that one. Those runs go
side by side, one for each CPU the check may use; the numbers moved in builds of their own come after, one build at a
time.
"""
import concurrent.futures
import os
import re
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if len(sys.argv) > 2:   # another tree (the check's own test): its own guards
    ROOT = os.path.abspath(sys.argv[2])
THROWS, VALUES, BRANCHES = "throws", "values", "branches"


class Guard:
    """What to weaken: `paths` (folders: every C++ file under them, subfolders included; or files), the `kind` of their
    refusals, the host test `program` (its path in the build tree) that must notice each weakening, and that program's
    `tests` sources."""

    def __init__(self, paths, kind, program, tests):
        self.paths, self.kind, self.program, self.tests = paths, kind, program, tests
        self.path = ", ".join(paths)

    def files(self):
        found = []
        for path in self.paths:
            full = os.path.join(ROOT, path)
            if os.path.isfile(full):
                found.append(path)
                continue
            for folder, dirs, names in os.walk(full):
                dirs.sort()
                found += [os.path.relpath(os.path.join(folder, name), ROOT) for name in sorted(names)
                          if name.endswith(CPP_FILES)]
        return found


CPP_FILES = (".cpp", ".cc", ".cxx", ".h", ".hh", ".hpp")


# To guard another reader: its folder or file, the kind of its refusals, and its host test program and sources.
GUARDS = [
    Guard(["png"], THROWS, "png/png_test", ["tests/host/png_test.cpp", "tests/host/inflate_test.cpp"]),
    Guard(["settings"], VALUES, "settings/placement_test", ["tests/host/placement_test.cpp"]),
    Guard(["platform/TrayInput.cpp", "platform/TrayInput.h"], BRANCHES, "tray_input_test",
          ["tests/host/tray_input_test.cpp"]),
]

# Weakenings that no input can tell apart from the original, by file and description (as the output prints it: a number
# by its statement, whatever its line and its wrapping), with
# the reason. The check fails when one of these is noticed after all (then it is not equivalent: take it out), or when
# one of them is no longer made.
def moved_either_way(path, number, context, reason):
    """The two weakenings of a number (`context`: its line, the number marked >>so<<), for EQUIVALENT."""
    value = int(number, 0)
    return {(path, "constant: `%s` made `%s` in `%s`" % (number, moved, context)): reason
            for moved in (str(value + 1), str(value - 1))}


def moved(path, number, to, context, reason):
    return {(path, "constant: `%s` made `%s` in `%s`" % (number, to, context)): reason}


UNSET = "every image that the readers return has its size set: no caller gets the default"
EQUIVALENT = {
    ("settings/Placement.cpp", "whole: `return {};` left out"):
        "the last statement of ValueOf (no line has the key): left out, the function must still return a value, and "
        "the empty one it then returns is the one the refusal returns",
    # The readers.
    **moved_either_way("png/PalettePng.cpp", "0", "int width = >>0<<, height = 0;",
                       "ReadHeader sets the size before anything reads it"),
    **moved_either_way("png/PalettePng.cpp", "0", "int width = 0, height = >>0<<;",
                       "ReadHeader sets the size before anything reads it"),
    **moved_either_way("png/PalettePng.cpp", "0", "std::uint8_t colourType = >>0<<;",
                       "Decode sets the colour type before anything reads it"),
    **moved_either_way("png/PalettePng.cpp", "0", "std::size_t next_ = >>0<<;",
                       "ChunkReader's constructor sets it past the signature before anything reads it"),
    **moved_either_way("png/PalettePng.cpp", "0", "int predicted = >>0<<;",
                       "every filter type sets the prediction (any other throws) before it is read"),
    ("png/PalettePng.cpp", "delete: `predicted = 0;` left out"):
        "the prediction of filter type 0 is the 0 it starts at",
    **moved("png/PalettePng.cpp", "0", "-1", "const int upLeft = above && !first ? above[x - bytesPerPixel] : >>0<<;",
            "above-left is missing only in the first row, where above is 0, and for a row's first pixel, where left is "
            "0: Paeth then chooses left (0 or the same as above) with -1 as with 0"),
    **moved("png/PalettePng.cpp", "0", "1", "for (std::uint32_t n = >>0<<; n < 256; ++n)",
            "the CRC table's entry for 0 is 0, which the table starts with"),
    **moved_either_way("png/PalettePng.h", "0", "int width = >>0<<, height = 0;", UNSET),
    **moved_either_way("png/PalettePng.h", "0", "int width = 0, height = >>0<<;", UNSET),
    **moved("png/Inflate.cpp", "5552", "5551", "constexpr std::size_t kBlock = >>5552<<;",
            "a shorter block only takes the sums' remainders more often, which leaves them as they are"),
    **moved_either_way("png/Inflate.cpp", "0", "unsigned times = >>0<<;",
                       "each of the three kinds of repeat sets how often before it is read"),
    **moved("png/Inflate.cpp", "8", "9", "Bits(held_ % >>8<<);",
            "the reader holds at most 7 bits between reads (it takes a byte only while it holds fewer bits than "
            "asked), so held_ % 9 is held_ % 8"),
    **moved_either_way("png/Inflate.cpp", "8",
                       "return next_ - static_cast<std::size_t>(held_ / >>8<<);",
                       "it is asked only after the last block, when SkipToByte has left no bit held: 0 / 7 and 0 / 9 "
                       "are 0"),
    # The tray model.
    **moved_either_way("platform/TrayInput.h", "0",
                       "std::uint32_t time = >>0<<;",
                       "the icon gives every notification the time it arrived and the pointer (Decoded in "
                       "platform/TrayIcon.cpp): the program never leaves them at their defaults"),
    **moved_either_way("platform/TrayInput.h", "0", "int x = >>0<<, y = 0;",
                       "the icon gives every notification the pointer (Decoded in platform/TrayIcon.cpp)"),
    **moved_either_way("platform/TrayInput.h", "0", "int x = 0, y = >>0<<;",
                       "the icon gives every notification the pointer (Decoded in platform/TrayIcon.cpp)"),
    **moved("platform/TrayInput.h", "4", "5", "int doubleClickWidth = >>4<<, doubleClickHeight = 4;",
            "the rectangle reaches half its width to each side, in whole pixels: 5 / 2 is 2, as 4 / 2 is"),
    **moved("platform/TrayInput.h", "4", "5", "int doubleClickWidth = 4, doubleClickHeight = >>4<<;",
            "the rectangle reaches half its height up and down, in whole pixels: 5 / 2 is 2, as 4 / 2 is"),
}

LIMIT = 120  # seconds for one run of a test program; a weakened reader may loop
MEMORY_LIMIT = 2048  # megabytes for one run of a test program

PRELUDE = """#ifndef GRINLET_MUTATION_PRELUDE
#define GRINLET_MUTATION_PRELUDE
#include <cstdlib>
namespace grinlet_mutation {
// True for the weakening that GRINLET_MUTATION names: tests/mutation.py applies that one.
inline bool Off(int mutant) {
    static const int chosen = [] {
        const char* number = std::getenv("GRINLET_MUTATION");
        return number ? std::atoi(number) : 0;
    }();
    return mutant == chosen;
}
// A number moved up by one for weakening `mutant`, down by one for the next.
template <typename T>
inline T Moved(int mutant, T value) {
    return Off(mutant) ? static_cast<T>(value + 1) : Off(mutant + 1) ? static_cast<T>(value - 1) : value;
}
// The same for an entry of a table: it takes the type of the table's entries, as the number it stands for does.
template <typename T>
struct Entry {
    T value;
    template <typename U>
    operator U() const { return static_cast<U>(value); }
};
template <typename T>
inline Entry<T> MovedEntry(int mutant, T value) { return {Moved(mutant, value)}; }
}  // namespace grinlet_mutation
// A statement that weakening `mutant` leaves out.
#define GRINLET_UNLESS(mutant) if (!grinlet_mutation::Off(mutant))
// A number that must be known as the program is compiled (a size, a case label): moved in a build of its own, the one
// whose file's GRINLET_BUILT_... names `mutant` (up) or the next (down).
#define GRINLET_BUILD_MOVED(built, mutant, value) \\
    ((built) == (mutant) ? (value) + 1 : (built) == (mutant) + 1 ? (value) - 1 : (value))
#endif
"""

THROW_SITE = re.compile(r"\bthrow\b")
VALUE_SITE = re.compile(r"\breturn\s+(?:std::nullopt|false|-1|\{\s*\}|nullptr)\s*;|\bcontinue\s*;")
# Template arguments, whose angle brackets are no comparison.
TEMPLATE = re.compile(r"\b(?:\w+_cast|std::[\w:]+)\s*<[^<>;()]*>")
OPERATOR = re.compile(r"<=>|<<=|>>=|<<|>>|->|<=|>=|<|>|&&|\|\||==|!=|[?:,&|^]")
SHIFTED = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}


def masked(text):
    """The text with comments and string and character literals blanked (same length, newlines kept)."""
    out, i, n = list(text), 0, len(text)

    def blank(start, end):
        for k in range(start, end):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            blank(i, end)
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            blank(i, end)
            i = end
        elif text[i] in "\"'" and not (text[i] == "'" and i > 0 and text[i - 1].isalnum()):  # 1'000 is a number
            quote, k = text[i], i + 1
            while k < n and text[k] != quote:
                k += 2 if text[k] == "\\" else 1
            blank(i + 1, k)
            i = k + 1
        else:
            i += 1
    return "".join(out)


def literals(text):
    """The string literals of a piece of source, in order."""
    return [bytes(m.group(1), "utf-8").decode("unicode_escape") for m in re.finditer(r'"((?:[^"\\]|\\.)*)"', text)]


def matching_open(code, close):
    depth = 0
    for k in range(close, -1, -1):
        if code[k] == ")":
            depth += 1
        elif code[k] == "(":
            depth -= 1
            if depth == 0:
                return k
    return -1


def statement_end(code, start):
    depth = 0
    for k in range(start, len(code)):
        if code[k] in "([{":
            depth += 1
        elif code[k] in ")]}":
            depth -= 1
        elif code[k] == ";" and depth == 0:
            return k + 1
    return -1


def top_level(code, start, end, token):
    """Offsets of `token` in code[start:end] outside any brackets."""
    found, depth, k = [], 0, start
    while k < end:
        c = code[k]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0 and code.startswith(token, k):
            found.append(k)
            k += len(token)
            continue
        k += 1
    return found


def operand_bounds(code, op_start, op_end, lo, hi):
    """The extent of the two operands of the comparison at code[op_start:op_end], within code[lo:hi]: back and
    forward to the first operator of lower precedence (or an unmatched bracket) at the comparison's own depth."""
    stops = {"&&", "||", "==", "!=", "?", ":", ",", "&", "|", "^", "<", ">", "<=", ">="}

    def operator_at(k):
        m = OPERATOR.match(code, k)
        return m.group(0) if m else None

    depth, k = 0, op_start - 1
    while k >= lo:
        c = code[k]
        if c in ")]":
            depth += 1
        elif c in "([":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0:
            two = code[k - 1:k + 1] if k > lo else ""
            if two in ("&&", "||", "==", "!=", "<=", ">="):
                break
            if c in "?:,&|^<>" and two not in ("<<", ">>", "->") and code[k:k + 2] not in ("<<", ">>"):
                break
        k -= 1
    left = k + 1
    depth, k = 0, op_end
    while k < hi:
        c = code[k]
        if c in "([":
            depth += 1
        elif c in ")]":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0:
            op = operator_at(k)
            if op in stops:
                break
            if op:
                k += len(op)
                continue
        k += 1
    right = k
    return left, right


class Mutant:
    def __init__(self, number, kind, description, site):
        self.number, self.kind, self.description, self.site = number, kind, description, site
        self.built = None  # for a number moved in a build of its own: the file's macro that chooses the build


class Site:
    """One refusal, decision, statement or number: its file, line, text, message (THROWS) and the weakenings made of
    it. `role`: "refusal" or "decision" (whole, part, and, limit), "statement" (delete) or "number" (constant)."""

    def __init__(self, guard, path, line, statement, message, role="refusal"):
        self.guard, self.path, self.line, self.statement, self.message = guard, path, line, statement, message
        self.role = role
        self.mutants = []


class Numbers:
    """The weakenings' numbers, one after another across every file."""

    def __init__(self):
        self.last = 0

    def take(self, count=1):
        self.last += count
        return self.last - count + 1


def adder(numbers, site):
    def add(kind, description, count=1):
        number = numbers.take(count)
        for k in range(count):
            site.mutants.append(Mutant(number + k, kind, description[k] if count > 1 else description, site))
        return number
    return add


# What the weakenings of the earlier passes put in the text, and the original that shown() gives back for it.
INSTRUMENTED = re.compile(r"grinlet_mutation::Moved(?:Entry)?\(\d+, ([^()]*)\)|"
                          r"GRINLET_BUILD_MOVED\(\w+, \d+, ([^()]*)\)|\{ GRINLET_UNLESS\(\d+\) | /\*\*/\}")


def applied(text, edits):
    """The text with each (start, end, replacement) of `edits` made; they do not overlap."""
    out, last = [], 0
    for start, end, replacement in sorted(edits):
        out.append(text[last:start])
        out.append(replacement)
        last = end
    out.append(text[last:])
    return "".join(out)


def statement_context(text, code, start, end):
    """The statement around text[start:end], that part marked >>so<<, its comments left out and its spaces made one: the
    same wherever its lines are and however they are wrapped. Its statement is the piece of its block between a `;`,
    `{` or `}` outside brackets and the next (a `for`'s header and an `if`'s condition are the statement's own)."""
    depth, block = 0, start
    while block > 0:
        c = code[block - 1]
        if c == "}":
            depth += 1
        elif c == "{":
            if depth == 0:
                break
            depth -= 1
        block -= 1
    brackets, lo = 0, block
    for k in range(block, start):
        c = code[k]
        if c in "([":
            brackets += 1
        elif c in ")]":
            brackets -= 1
        elif brackets == 0 and c in ";{}":
            lo = k + 1
    hi = len(code)
    for k in range(end, len(code)):
        c = code[k]
        if c in "([":
            brackets += 1
        elif c in ")]":
            brackets -= 1
        elif brackets <= 0 and c in ";{}":
            hi = k + (1 if c == ";" else 0)
            break
    return shown(without_comments(text, code, lo, start) + ">>" + text[start:end] + "<<" +
                 without_comments(text, code, end, hi))


def without_comments(text, code, lo, hi):
    """text[lo:hi] (which starts outside any comment or literal) with each comment made one blank."""
    kept, k = [], lo
    while k < hi:
        if text.startswith("//", k) or text.startswith("/*", k):
            end = text.find("\n" if text[k + 1] == "/" else "*/", k + 2)
            end = hi if end < 0 else min(hi, end + (0 if text[k + 1] == "/" else 2))
            kept.append(" ")
            k = end
        elif text[k] in "\"'" and code[k] == text[k] and not (text[k] == "'" and k > 0 and text[k - 1].isalnum()):
            close = k + 1
            while close < hi and text[close] != text[k]:
                close += 2 if text[close] == "\\" else 1
            kept.append(text[k:close + 1])
            k = close + 1
        else:
            kept.append(text[k])
            k += 1
    return "".join(kept)


def shown(text):
    text = INSTRUMENTED.sub(lambda m: m.group(1) or m.group(2) or "", text)
    return " ".join(text.split())


def with_limits(text, masked_templates, start, end, add):
    """text[start:end] with each of its comparisons behind a switch that moves it by one."""
    replaced, last = [], start
    for m in OPERATOR.finditer(masked_templates, start, end):
        op = m.group(0)
        if op not in SHIFTED or m.start() < last:
            continue
        left, right = operand_bounds(masked_templates, m.start(), m.end(), start, end)
        x, y = text[left:m.start()].strip(), text[m.end():right].strip()
        n = add("limit", "limit: `%s %s %s` made `%s %s %s`" % (shown(x), op, shown(y), shown(x), SHIFTED[op], shown(y)))
        replaced.append(text[last:left])
        replaced.append("(grinlet_mutation::Off(%d) ? (%s) %s (%s) : (%s) %s (%s))" % (n, x, SHIFTED[op], y, x, op, y))
        last = right
    replaced.append(text[last:end])
    return "".join(replaced)


def and_operands(code, lo, hi):
    """The operands of the top-level && of code[lo:hi] (looking inside one pair of brackets around all of it)."""
    while True:
        inner_lo, inner_hi = lo, hi
        while inner_lo < inner_hi and code[inner_lo].isspace():
            inner_lo += 1
        while inner_hi > inner_lo and code[inner_hi - 1].isspace():
            inner_hi -= 1
        if inner_lo < inner_hi and code[inner_lo] == "(" and matching_close(code, inner_lo) == inner_hi - 1:
            lo, hi = inner_lo + 1, inner_hi - 1
            continue
        break
    joints = top_level(code, lo, hi, "&&")
    return list(zip([lo] + [j + 2 for j in joints], joints + [hi])), joints


def instrument(guard, path, text, numbers):
    """The source with every weakening behind its switch, and its refusals; raises ValueError naming a refusal that
    cannot be switched off."""
    code = masked(text)
    pattern = THROW_SITE if guard.kind == THROWS else VALUE_SITE
    edits, sites = [], []  # edits: (start, end, replacement), not overlapping

    for match in pattern.finditer(code):
        start = match.start()
        line = text.count("\n", 0, start) + 1
        end = statement_end(code, start)
        before = code[:start].rstrip()
        previous_word = re.search(r"(\w+)$", before)
        starts_statement = before.endswith((";", "{", "}", ")", ":")) and not before.endswith("::") or (
            previous_word is not None and previous_word.group(1) in ("else", "do"))
        if end < 0 or not starts_statement or re.match(r"throw\s*;", code[start:]):
            raise ValueError("%s:%d: the refusal `%s` cannot be switched off on its own" % (
                path, line, shown(text[start:(end if end > 0 else start + 60)])))
        statement = text[start:end]
        texts = literals(statement)
        site = Site(guard, path, line, shown(statement), max(texts, key=len) if texts else None)
        sites.append(site)
        add = adder(numbers, site)
        alone = before.endswith((";", "{", "}"))
        number = add("whole", "whole: `%s` left out" % site.statement)
        edits.append((start, end, "{ if (!grinlet_mutation::Off(%d)) %s%s }" % (number, statement, " return {};" if alone else "")))

        # The condition of the `if` this refusal belongs to: its parts and its limits.
        if not before.endswith(")"):
            continue
        close = len(before) - 1
        open_ = matching_open(code, close)
        if open_ < 0 or not re.search(r"\bif\s*$", code[:open_]):
            continue
        lo, hi = open_ + 1, close
        bars = top_level(code, lo, hi, "||")
        operands = list(zip([lo] + [b + 2 for b in bars], bars + [hi]))
        masked_templates = TEMPLATE.sub(lambda m: " " * len(m.group(0)), code[:hi]).replace("::", "__")
        pieces = []
        for o_start, o_end in operands:
            operand = text[o_start:o_end]
            # Each operand of an && in it made true on its own, each limit in those moved by one.
            conjuncts, joints = and_operands(code, o_start, o_end)
            if joints:
                new_operand = text[o_start:conjuncts[0][0]]
                for k, (c_start, c_end) in enumerate(conjuncts):
                    n = add("and", "and: `%s` of `%s` made true" % (shown(text[c_start:c_end]), shown(text[lo:hi])))
                    new_operand += "(grinlet_mutation::Off(%d) ? true : static_cast<bool>(%s))" % (
                        n, with_limits(text, masked_templates, c_start, c_end, add))
                    new_operand += text[c_end:c_end + 2] if k < len(joints) else text[c_end:o_end]
            else:
                new_operand = with_limits(text, masked_templates, o_start, o_end, add)
            if len(operands) > 1:
                n = add("part", "part: `%s` of `%s` made false" % (shown(operand), shown(text[lo:hi])))
                new_operand = "(grinlet_mutation::Off(%d) ? false : (%s))" % (n, new_operand)
            pieces.append(new_operand)
        separator_text = [text[b:b + 2] for b in bars]
        condition = pieces[0]
        for bar, piece in zip(separator_text, pieces[1:]):
            condition += " " + bar + " " + piece
        edits.append((lo, hi, condition))

    return applied(text, edits), sites


# The decisions of a model: every `if` condition, and every `return` or assignment of a condition joined by && or ||.
IF_SITE = re.compile(r"\bif\s*\(")
DECISION_SITE = re.compile(r"\breturn\b|(?<![=!<>+\-*/%&|^])=(?!=)")


def matching_close(code, open_):
    depth = 0
    for k in range(open_, len(code)):
        if code[k] == "(":
            depth += 1
        elif code[k] == ")":
            depth -= 1
            if depth == 0:
                return k
    return -1


def weakened(text, code, lo, hi, add, whole):
    """The condition text[lo:hi] with its weakenings behind switches: made false as a whole (`whole`), each operand of
    a top-level || made false, or (with none) each operand of a top-level && made true, each comparison moved by one."""
    # Template arguments and scope operators, whose angle brackets and colons are no operators.
    masked_templates = TEMPLATE.sub(lambda m: " " * len(m.group(0)), code[:hi]).replace("::", "__")
    joiner = "||" if top_level(code, lo, hi, "||") else "&&"
    joints = top_level(code, lo, hi, joiner)
    operands = list(zip([lo] + [j + 2 for j in joints], joints + [hi]))
    condition = shown(text[lo:hi])
    pieces = []
    for o_start, o_end in operands:
        piece = with_limits(text, masked_templates, o_start, o_end, add)
        if len(operands) > 1:
            made = "false" if joiner == "||" else "true"
            n = add("part", "part: `%s` of `%s` made %s" % (shown(text[o_start:o_end]), condition, made))
            piece = "(grinlet_mutation::Off(%d) ? %s : static_cast<bool>(%s))" % (n, made, piece)
        pieces.append(piece)
    result = pieces[0]
    for piece in pieces[1:]:
        result += " %s %s" % (joiner, piece)
    if whole:
        n = add("whole", "whole: `%s` made false" % condition)
        result = "(!grinlet_mutation::Off(%d) && (%s))" % (n, result)
    return result


def instrument_branches(guard, path, text, numbers):
    code = masked(text)
    spans = []
    for m in IF_SITE.finditer(code):
        close = matching_close(code, m.end() - 1)
        spans.append((m.end(), close, True))
    for m in DECISION_SITE.finditer(code):
        end = statement_end(code, m.end())
        if end < 0:
            continue
        lo, hi = m.end(), end - 1
        if top_level(code, lo, hi, "&&") or top_level(code, lo, hi, "||"):
            spans.append((lo, hi, False))
    spans.sort()
    sites, edits = [], []
    for lo, hi, is_if in spans:
        line = text.count("\n", 0, lo) + 1
        site = Site(guard, path, line, shown(text[lo:hi]), None, "decision")
        sites.append(site)
        add = adder(numbers, site)
        edits.append((lo, hi, weakened(text, code, lo, hi, add, is_if)))
    return applied(text, edits), sites


# The numbers: every integer literal of the code, moved by one up and down, except a pure buffer size: a number in a
# template's arguments (`std::array<std::uint8_t, 19>`: how many entries a buffer or table holds, which the compiler
# holds its initialiser to) is not moved. A refusal's own value (`return -1;` of settings/) is weakened as a refusal.
NUMBER = re.compile(r"(?<![\w.'])(0[xX][0-9a-fA-F]+|[0-9]+)([uUlL]*)(?![\w.'])")
CONSTEXPR = re.compile(r"\b(static\s+)?constexpr\b")


def blank_brackets(code, start, end):
    """code[start:end] with what is inside brackets blanked (the brackets kept), for looking at the top level."""
    out, depth = [], 0
    for c in code[start:end]:
        if c in ")]}":
            depth -= 1
        out.append(c if depth == 0 or c == "\n" else " ")
        if c in "([{":
            depth += 1
    return "".join(out)


def constexpr_declarations(code):
    """(start, end, names) of each constexpr variable declaration."""
    found = []
    for m in CONSTEXPR.finditer(code):
        end = statement_end(code, m.start())
        if end < 0:
            continue
        flat = blank_brackets(code, m.end(), end)
        if "(" in flat.split("=")[0]:
            continue  # a function
        found.append((m.start(), end, set(re.findall(r"(\w+)\s*(?:=(?!=)|\{)", flat))))
    return found


def compile_time_names(codes):
    """The constexpr names that the compiler must know (used in a template's arguments or a case label, or in the
    initialiser of another such), across all of `codes`."""
    uses, declarations = [], []
    for code in codes:
        uses += [m.group(0) for m in TEMPLATE.finditer(code)]
        uses += re.findall(r"\bcase\b[^;]*?(?<!:):(?!:)", code)
        declarations += [(code[start:end], names) for start, end, names in constexpr_declarations(code)]
    words = set(re.findall(r"\w+", " ".join(uses)))
    needed = set()
    while True:
        more = set()
        for declaration, names in declarations:
            if names & (words | needed):
                more |= names | set(re.findall(r"\w+", declaration))
        if more <= needed:
            return needed
        needed |= more


def number_text(value, like):
    return ("0x%X" % value if like.lower().startswith("0x") else str(value)) if value >= 0 else str(value)


def with_constants(guard, path, text, numbers, compile_time):
    """The text with each number moved by one, up and down, behind switches, and the numbers' sites. A number the
    compiler must know is moved in a build of its own (GRINLET_BUILD_MOVED); the others at run time, their constexpr
    declarations made const (static members: static inline const). Returns (text, sites, the build macro or None)."""
    code = masked(text)
    code = re.sub(r"(?m)^[ \t]*#.*$", lambda m: " " * len(m.group(0)), code)  # the preprocessor's lines
    sizes = [(m.start(), m.end()) for m in TEMPLATE.finditer(code)]
    refusal_values = ([(m.start(), m.end()) for m in VALUE_SITE.finditer(code)] if guard.kind == VALUES else [])
    declarations = constexpr_declarations(code)
    built = "GRINLET_BUILT_" + re.sub(r"\W", "_", path)
    edits, sites, uses_build = [], [], False
    for m in NUMBER.finditer(code):
        at = m.start()
        if any(lo <= at < hi for lo, hi in sizes + refusal_values):
            continue
        declaration = next(((lo, hi, names) for lo, hi, names in declarations if lo <= at < hi), None)
        in_case = re.search(r"\bcase\s*-?\s*$", code[:at]) is not None
        at_build = in_case or (declaration is not None and declaration[2] & compile_time)
        digits, suffix = m.group(1), m.group(2)
        value = int(digits, 0) if not re.fullmatch(r"0[0-7]+", digits) else int(digits, 8)
        context = statement_context(text, code, at, m.end())
        line = text.count("\n", 0, at) + 1
        site = Site(guard, path, line, m.group(0), None, "number")
        sites.append(site)
        moves = [number_text(value + 1, digits) + suffix, number_text(value - 1, digits) + suffix]
        number = adder(numbers, site)("constant", ["constant: `%s` made `%s` in `%s`" % (m.group(0), moved, context)
                                                   for moved in moves], count=2)
        if at_build:
            uses_build = True
            for mutant in site.mutants:
                mutant.built = built
            edits.append((at, m.end(), "GRINLET_BUILD_MOVED(%s, %d, %s)" % (built, number, m.group(0))))
        else:
            # An entry of a braced list takes the list's type, which a number of type int may be too wide for.
            depth, k = 0, at - 1
            while k >= 0:
                if code[k] in ")]}":
                    depth += 1
                elif code[k] in "([{":
                    if depth == 0:
                        break
                    depth -= 1
                k -= 1
            in_list = k >= 0 and code[k] == "{" and code[:k].rstrip().endswith(("=", ",", "{"))
            edits.append((at, m.end(), "grinlet_mutation::%s(%d, %s)" % ("MovedEntry" if in_list else "Moved", number,
                                                                          m.group(0))))
    # Declarations whose numbers move at run time are no longer constant expressions.
    for lo, hi, names in declarations:
        if names & compile_time or not any(lo <= start < hi for start, _, _ in edits):
            continue
        keyword = CONSTEXPR.match(code, lo)
        edits.append((lo, keyword.end(), "static inline const" if keyword.group(1) else "const"))
    return applied(text, edits), sites, built if uses_build else None


# The statements that change what the code keeps: assignments (compound ones too), increments and decrements, and the
# calls that change a container, an optional or a view (reset, clear, push_back ...), each left out on its own.
ASSIGNMENT = re.compile(r"(?<![=!<>])(?:<<|>>|[+\-*/%&|^])?=(?!=)")
CHANGING_CALL = re.compile(r"(?:\.|->)(?:reset|clear|push_back|emplace_back|insert|erase|resize|assign|pop_back|swap|"
                           r"remove_prefix|remove_suffix)\s*\(\s*\)\s*$")
NOT_A_CHANGE = re.compile(r"\s*(?:return|throw|break|continue|goto|using|typedef|static_assert|namespace|template)\b|"
                          r"[^;]*\boperator\b")
PREFIX = re.compile(r"\s*(?:(?:else|do)\b|(?:if|for|while|switch)\s*\(|case\b(?:[^:;]|::)*:(?!:)|default\s*:(?!:)|"
                    r"(?:public|private|protected)\s*:)")


def simple_statements(code):
    """(start, end) of each statement that ends in a semicolon, without the `if (...)`, `else`, `case ...:` and the
    like in front of it; `end` is just past its semicolon."""
    found, stack = [], []
    for k, c in enumerate(code):
        if c in "([{":
            stack.append(c)
        elif c in ")]}":
            if stack:
                stack.pop()
        elif c == ";" and all(b == "{" for b in stack):
            j = k - 1
            while j >= 0:
                d = code[j]
                if d in ")]":
                    j = matching_open_any(code, j) - 1
                    continue
                if d == "}":
                    if code[j + 1:k].strip():
                        # After a type's body (`enum class Data { ... } data = ...;`) it declares a name.
                        if re.search(r"\b(?:enum|struct|class|union)\b[^;{}]*$", code[:matching_open_any(code, j)]):
                            j = None
                        break
                    j = matching_open_any(code, j) - 1  # a braced list that ends the statement
                    continue
                if d in ";{":
                    break
                j -= 1
            if j is None:
                continue
            start = j + 1
            while True:
                m = PREFIX.match(code, start)
                if not m:
                    break
                start = matching_close(code, m.end() - 1) + 1 if m.group(0).endswith("(") else m.end()
            while start < k and code[start].isspace():
                start += 1
            found.append((start, k + 1))
    return found


def matching_open_any(code, close):
    pairs = {")": "(", "]": "[", "}": "{"}
    depth = 0
    for k in range(close, -1, -1):
        if code[k] in pairs:
            depth += 1
        elif code[k] in "([{":
            depth -= 1
            if depth == 0:
                return k
    return 0


def is_declaration(left):
    """Whether the text before a top-level `=` declares a name (a type, then the name) rather than naming a place."""
    return re.search(r"[\w>]\s*[*&\s]\s*[A-Za-z_]\w*\s*$", left.strip()) is not None


def with_deletions(guard, path, text, numbers):
    """The text with each statement that changes what the code keeps behind a switch that leaves it out."""
    code = masked(text)
    edits, sites = [], []
    for start, end in simple_statements(code):
        if NOT_A_CHANGE.match(code, start):
            continue
        # A type's template arguments stand as one word: `std::vector<int>& name` declares.
        flat = TEMPLATE.sub(lambda m: "T" * len(m.group(0)), blank_brackets(code, start, end - 1))
        assignment = ASSIGNMENT.search(flat)
        changes = (flat.strip().startswith(("++", "--")) or flat.strip().endswith(("++", "--")) or
                   CHANGING_CALL.search(flat) is not None or
                   (assignment is not None and not is_declaration(flat[:assignment.start()])))
        if not changes:
            continue
        statement = text[start:end]
        site = Site(guard, path, text.count("\n", 0, start) + 1, shown(statement), None, "statement")
        sites.append(site)
        same = sum(1 for s in sites if s.statement == site.statement)
        number = adder(numbers, site)("delete", "delete: `%s`%s left out" % (
            site.statement, "" if same == 1 else " (its %s in the file)" % ORDINALS[min(same, len(ORDINALS) - 1)]))
        edits.append((start, end, "{ GRINLET_UNLESS(%d) %s /**/}" % (number, statement)))
    return applied(text, edits), sites


ORDINALS = ["", "first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth", "ninth", "tenth", "later"]


def carried_by(guard):
    """Each test of the guard's test sources ("Suite.Name") and its body's source."""
    tests = {}
    for path in guard.tests:
        with open(os.path.join(ROOT, path)) as f:
            text = f.read()
        code = masked(text)
        for m in re.finditer(r"\bTEST(?:_F|_P)?\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)\s*\{", code):
            depth, k = 0, m.end() - 1
            while k < len(code):
                depth += {"{": 1, "}": -1}.get(code[k], 0)
                if depth == 0:
                    break
                k += 1
            tests["%s.%s" % (m.group(1), m.group(2))] = text[m.end():k]
    return tests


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


def run(tree, program, mutation, test_filter, limit=LIMIT):
    """(return code or None after the time limit, the program's output)."""
    # A weakened reader may also grow without end: the sanitizer ends it at a limit.
    env = dict(os.environ, GRINLET_MUTATION=str(mutation), ASAN_OPTIONS="hard_rss_limit_mb=%d" % MEMORY_LIMIT)
    command = [os.path.join(tree, program), "--gtest_filter=" + test_filter]
    try:
        result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                errors="replace", timeout=limit)
    except subprocess.TimeoutExpired:
        return None, ""
    return result.returncode, result.stdout


def sections(output):
    """Each test's part of the output, in order: (name, text, how it ended: "ok", "failed" or "stopped")."""
    found = []
    for m in re.finditer(r"^\[ RUN      \] (\S+)\n(.*?)(?=^\[ RUN      \] |\Z)", output, re.M | re.S):
        name, body = m.group(1), m.group(2)
        if re.search(r"^\[       OK \] " + re.escape(name), body, re.M):
            end = "ok"
        elif re.search(r"^\[  FAILED  \] " + re.escape(name), body, re.M):
            end = "failed"
        else:
            end = "stopped"
        found.append((name, body, end))
    return found


def judge(mutant, status, output, carried):
    """(how it was killed, or None; the test that stopped the program without counting, or None; what happened)."""
    site = mutant.site
    if status is None:
        return None, None, "did not end within %d s" % LIMIT
    if status == 0:
        return None, None, "every test passed"
    for name, body, end in sections(output):
        if end == "ok":
            continue
        # A failed expectation is reported at once, also in a test that a crash then stops.
        if re.search(r": Failure$", body, re.M):
            if site.guard.kind in (VALUES, BRANCHES) or site.role in ("statement", "number"):
                return "by %s, whose expectation fails" % name, None, ""
            if site.message and site.message in body:
                return "by %s, which names the message" % name, None, ""
        if end == "stopped":
            what = ("AddressSanitizer" if "AddressSanitizer" in body else
                    "UndefinedBehaviorSanitizer" if "runtime error:" in body else
                    "a standard library assertion" if "Assertion" in body else "exit status %d" % status)
            if site.guard.kind == THROWS and site.message and site.message in carried.get(name, ""):
                return "by %s stopping %s, which carries the case" % (what, name), None, ""
            if site.guard.kind == BRANCHES and not what.startswith("exit status"):
                return "by %s stopping %s, which runs the model alone and so carries the case" % (what, name), None, ""
            if site.role in ("statement", "number") and not what.startswith("exit status"):
                return "by %s stopping %s, which carries the case (a weakening that no message names)" % (
                    what, name), None, ""
            return None, name, "%s stopped %s, which does not carry the case" % (what, name)
    return None, None, "the program failed (exit status %d) without a test that names the message" % status


def kill_test_by_test(tree, mutant, carried, durations):
    """For a statement left out or a number moved, which no message names: the program's tests one at a time, the
    quickest first, until one notices. How, or None and what happened instead."""
    happened = []
    for name in sorted(carried, key=lambda name: durations.get(name, 0)):
        limit = min(LIMIT, 10 + 20 * durations.get(name, 0))
        status, output = run(tree, mutant.site.guard.program, mutant.number, name, limit)
        if status == 0 and "[  PASSED  ] 1 test" in output:
            continue
        # A test that never ends never passes: for a statement left out (an index that no longer moves) or a number
        # moved, that is how the test notices.
        if status is None:
            return "by %s, which no longer ends (within %d s)" % (name, limit), ""
        if "hard rss limit exhausted" in output:
            return "by %s, which no longer ends (it grows past %d MB)" % (name, MEMORY_LIMIT), ""
        how, _, why = judge(mutant, status, output, carried)
        if how:
            return how, ""
        happened.append("%s: %s" % (name, why))
    return None, "; ".join(happened) or "every test passed"


def kill(tree, mutant, carried, durations):
    """How the mutant was killed, or None and what happened instead."""
    if mutant.site.role in ("statement", "number"):
        return kill_test_by_test(tree, mutant, carried, durations)
    site, program = mutant.site, mutant.site.guard.program
    first = [name for name, body in carried.items() if site.message and site.message in body]
    excluded, happened = [], []
    for attempt in range(6):
        if attempt == 0 and first:
            test_filter = ":".join(first)  # the tests that carry the case
        else:
            test_filter = "*" + ("-" + ":".join(excluded) if excluded else "")
        status, output = run(tree, program, mutant.number, test_filter)
        how, stopped, why = judge(mutant, status, output, carried)
        if how:
            return how, ""
        if attempt == 0 and first:
            continue  # then every test
        happened.append(why)
        if not stopped or stopped in excluded:
            break
        excluded.append(stopped)  # a crash that does not count: the other tests still may notice
    return None, "; then ".join(happened)


def weaken_file(guard, path, original, numbers, compile_time, source):
    """Writes the file's copy in `source` with every weakening of it behind its switch; its sites."""
    text, constants, built = with_constants(guard, path, original, numbers, compile_time)
    text, statements = with_deletions(guard, path, text, numbers)
    weaken = instrument_branches if guard.kind == BRANCHES else instrument
    text, decisions = weaken(guard, path, text, numbers)
    head = PRELUDE
    if built:
        head += '#include "%s"\n' % os.path.basename(built_header(source, path))
        write_if_changed(built_header(source, path), ("#define %s 0\n" % built).encode())
    write_if_changed(os.path.join(source, path), (head + text).encode())
    return decisions + statements + constants


def built_header(source, path):
    """The header that names the weakening a build of its own applies in `path` (0: none)."""
    return os.path.join(source, path + ".built.h")


def build(tree, programs):
    return subprocess.run(["cmake", "--build", tree, "--target"] + [os.path.basename(p) for p in programs],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")


def durations_of(output):
    """Each test's time in a run of its program, in seconds."""
    found = re.finditer(r"^\[       OK \] (\S+) \((\d+) ms\)", output, re.M)
    return {m.group(1): int(m.group(2)) / 1000 for m in found}


def main():
    build_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "mutation"))
    source, tree = os.path.join(build_dir, "source"), os.path.join(build_dir, "tree")
    started = time.monotonic()
    copy_sources(source)
    codes = []
    for guard in GUARDS:
        for path in guard.files() + guard.tests:
            with open(os.path.join(ROOT, path)) as f:
                codes.append(masked(f.read()))
    compile_time = compile_time_names(codes)
    sites, numbers = [], Numbers()
    for guard in GUARDS:
        found = 0
        for path in guard.files():
            with open(os.path.join(ROOT, path)) as f:
                original = f.read()
            try:
                in_file = weaken_file(guard, path, original, numbers, compile_time, source)
            except ValueError as error:
                print("mutation: %s" % error)
                return 1
            sites += in_file
            found += sum(1 for s in in_file if s.role in ("refusal", "decision"))
        if not found:
            print("mutation: found no refusal or decision in %s: the kinds in tests/mutation.py no longer fit it" % guard.path)
            return 1
    mutants = sorted((m for s in sites for m in s.mutants), key=lambda m: m.number)

    programs = sorted({g.program for g in GUARDS})
    # Numbers that were constants are no longer: their comparisons with sizes warn of signedness.
    subprocess.run(["cmake", "-S", source, "-B", tree, "-G", "Ninja", "-DGRINLET_TESTS=ON",
                    "-DCMAKE_CXX_FLAGS=-Wno-sign-compare"], check=True,
                   stdout=subprocess.DEVNULL)
    made = build(tree, programs)
    if made.returncode != 0:
        print("mutation: the weakened copy does not build:\n%s" % "\n".join(
            line for line in made.stdout.splitlines() if "error" in line or "FAILED" in line))
        return 1
    built = time.monotonic()
    durations = {}
    for program in programs:
        status, output = run(tree, program, 0, "*")
        if status != 0:
            print("mutation: %s fails with every refusal in place:\n%s" % (program, output[-3000:]))
            return 1
        durations[program] = durations_of(output)

    carried = {g.program: carried_by(g) for g in GUARDS}

    def attempt(mutant):
        program = mutant.site.guard.program
        return kill(tree, mutant, carried[program], durations[program])

    # The weakenings switched at run time share one build: several at once. Then each number that the compiler must
    # know, in a build of its own (ninja compiles the one file again and links the programs that use it).
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0))) as pool:
        for mutant, result in zip([m for m in mutants if not m.built],
                                  pool.map(attempt, [m for m in mutants if not m.built])):
            results[mutant.number] = result
    unbuilt = []
    at_build = [m for m in mutants if m.built]
    for mutant in at_build:
        header = built_header(source, mutant.site.path)
        write_if_changed(header, ("#define %s %d\n" % (mutant.built, mutant.number)).encode())
        if build(tree, [mutant.site.guard.program]).returncode != 0:
            unbuilt.append(mutant)
            results[mutant.number] = ("", "does not compile")
        else:
            results[mutant.number] = attempt(mutant)
        write_if_changed(header, ("#define %s 0\n" % mutant.built).encode())
    if at_build and build(tree, programs).returncode != 0:
        print("mutation: the weakened copy no longer builds without its weakenings")
        return 1

    survivors, equivalent = [], []
    counts = {kind: 0 for kind in ("whole", "part", "and", "limit", "delete", "constant")}
    ways = {"names the message": 0, "expectation fails": 0, "stopping": 0, "no longer ends": 0}
    for mutant in mutants:
        site = mutant.site
        how, why = results[mutant.number]
        key = (site.path, mutant.description)
        where = "%s:%d %s" % (site.path, site.line, mutant.description)
        if mutant in unbuilt:
            print("no build   %s" % where)
            continue
        counts[mutant.kind] += 1
        if how:
            print("killed     %s\n           %s" % (where, how))
            for way in ways:
                if way in how:
                    ways[way] += 1
                    break
            if key in EQUIVALENT:
                survivors.append("%s: listed as equivalent, but a test notices it" % where)
        elif key in EQUIVALENT:
            print("equivalent %s\n           %s" % (where, EQUIVALENT[key]))
            equivalent.append(key)
        else:
            print("SURVIVED   %s\n           %s" % (where, why))
            survivors.append("%s (%s)" % (where, why))
    for key in EQUIVALENT:
        if not any((m.site.path, m.description) == key for m in mutants if m not in unbuilt):
            survivors.append("%s %s: listed as equivalent, but no longer made" % key)
    finished = time.monotonic()
    for survivor in survivors:
        print("  not noticed as it must be: " + survivor)
    roles = {role: sum(1 for s in sites if s.role == role) for role in ("refusal", "decision", "statement", "number")}
    made = sum(counts.values())
    print("mutation: %d refusals, %d decisions, %d statements that change what is kept and %d numbers: %d whole, %d "
          "parts of conditions, %d && operands made true, %d limits, %d statements left out and %d numbers moved by "
          "one (%d more that do not compile) weakened in turn; %d noticed by a test (%d naming the message, %d by a "
          "failed expectation, %d by a sanitizer or assertion, %d by a test that no longer ends), %d not "
          "(build %.0f s, runs %.0f s); %d equivalent, listed in tests/mutation.py" % (
              roles["refusal"], roles["decision"], roles["statement"], roles["number"], counts["whole"],
              counts["part"], counts["and"], counts["limit"], counts["delete"], counts["constant"], len(unbuilt),
              made - len(survivors) - len(equivalent), ways["names the message"], ways["expectation fails"],
              ways["stopping"], ways["no longer ends"], len(survivors), built - started, finished - built,
              len(equivalent)))
    return 1 if survivors else 0


if len(sys.argv) > 2:
    with open(os.path.join(ROOT, "guards.py")) as guards:
        exec(guards.read())

if __name__ == "__main__":
    sys.exit(main())
