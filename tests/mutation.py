#!/usr/bin/env python3
"""Proves the readers' host tests: weakens each refusal of the picture-strip reader (png/) and of the placement file's
reader (settings/), and each decision of the tray icon's input model (platform/TrayInput.cpp), in turn, runs their host
tests, and lists every weakening that no test notices. Fails when one survives that is not listed below as one that no
input can tell apart from the original.

    python3 tests/mutation.py [BUILD_DIR]        (default: build/mutation)

What is guarded, and by which tests, is the list GUARDS: a folder (every .cpp and .h in it, new files included) or a
file, the kind of its refusals, the host test program that must notice each weakening, and that program's sources.
The refusals are found by meaning, not by spelling:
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
- limit: each `<`, `<=`, `>`, `>=` of that condition moved by one (`<` to `<=`, `<=` to `<`, `>` to `>=`, `>=` to `>`).
A decision (BRANCHES) gives: whole: an `if` condition made false; part: each operand of its top-level `||` made
false, or, where it has none, each operand of its top-level `&&` made true; limit: as above.

A weakening counts as noticed ("killed") only in these ways, which the output says for each:
- a test fails and its output names the refusal's message (for THROWS: the longest text of the message);
- for VALUES and BRANCHES, which carry no message: a test's expectation fails (not a crash);
- for BRANCHES also a sanitizer or the standard library's assertions stopping a test: the model's test program runs
  nothing but the model, so such a stop can only come from the weakened decision (a guard of an empty value, say);
- a sanitizer or the standard library's assertions stop the program in a test whose source carries that refusal's case
  (its message).
Any other end (a crash in a test that does not carry the case, a run that does not end within LIMIT) is not a kill:
the check then runs the other tests, and fails when none of them notices.

A copy of the source tree in BUILD_DIR/source is built once (BUILD_DIR/tree, the host build's settings), with each
weakening behind a switch: the run with GRINLET_MUTATION=N applies weakening N and only that one.
"""
import os
import re
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
THROWS, VALUES, BRANCHES = "throws", "values", "branches"


class Guard:
    """Refusals to weaken: `path` (a folder: its .cpp and .h files; or one file), their `kind`, the host test
    `program` (its path in the build tree) that must notice each, and that program's `tests` sources."""

    def __init__(self, path, kind, program, tests):
        self.path, self.kind, self.program, self.tests = path, kind, program, tests

    def files(self):
        full = os.path.join(ROOT, self.path)
        if os.path.isfile(full):
            return [self.path]
        return sorted(os.path.join(self.path, name) for name in os.listdir(full) if name.endswith((".cpp", ".h")))


# To guard another reader: its folder or file, the kind of its refusals, and its host test program and sources.
GUARDS = [
    Guard("png", THROWS, "png/png_test", ["tests/host/png_test.cpp", "tests/host/inflate_test.cpp"]),
    Guard("settings", VALUES, "settings/placement_test", ["tests/host/placement_test.cpp"]),
    Guard("platform/TrayInput.cpp", BRANCHES, "tray_input_test", ["tests/host/tray_input_test.cpp"]),
]

# Weakenings that no input can tell apart from the original, by file and description (as the output prints it), with
# the reason. The check fails when one of these is noticed after all (then it is not equivalent: take it out), or when
# one of them is no longer made.
EQUIVALENT = {
    ("settings/Placement.cpp", "whole: `return {};` left out"):
        "the last statement of ValueOf (no line has the key): left out, the function must still return a value, and "
        "the empty one it then returns is the one the refusal returns",
}

LIMIT = 120  # seconds for one run of a test program; a weakened reader may loop

PRELUDE = """#include <cstdlib>
namespace grinlet_mutation {
// True for the weakening that GRINLET_MUTATION names: tests/mutation.py applies that one.
inline bool Off(int mutant) {
    static const int chosen = [] {
        const char* number = std::getenv("GRINLET_MUTATION");
        return number ? std::atoi(number) : 0;
    }();
    return mutant == chosen;
}
}  // namespace grinlet_mutation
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


class Site:
    """One refusal: its file, line, statement, message (THROWS) and the weakenings made of it."""

    def __init__(self, guard, path, line, statement, message):
        self.guard, self.path, self.line, self.statement, self.message = guard, path, line, statement, message
        self.mutants = []


def shown(text):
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


def instrument(guard, path, text, next_number):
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

        def add(kind, description):
            mutant = Mutant(next_number + sum(len(s.mutants) for s in sites), kind, description, site)
            site.mutants.append(mutant)
            return mutant.number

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
        masked_templates = TEMPLATE.sub(lambda m: " " * len(m.group(0)), code[:hi])
        pieces = []
        for o_start, o_end in operands:
            operand = text[o_start:o_end]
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

    edits.sort()
    out, last = [], 0
    for start, end, replacement in edits:
        out.append(text[last:start])
        out.append(replacement)
        last = end
    out.append(text[last:])
    return PRELUDE + "".join(out), sites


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


def instrument_branches(guard, path, text, next_number):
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
        site = Site(guard, path, line, shown(text[lo:hi]), None)
        sites.append(site)

        def add(kind, description, site=site):
            mutant = Mutant(next_number + sum(len(s.mutants) for s in sites), kind, description, site)
            site.mutants.append(mutant)
            return mutant.number

        edits.append((lo, hi, weakened(text, code, lo, hi, add, is_if)))
    out, last = [], 0
    for start, end, replacement in edits:
        out.append(text[last:start])
        out.append(replacement)
        last = end
    out.append(text[last:])
    return PRELUDE + "".join(out), sites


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


def run(tree, program, mutation, test_filter):
    """(return code or None after the time limit, the program's output)."""
    env = dict(os.environ, GRINLET_MUTATION=str(mutation))
    command = [os.path.join(tree, program), "--gtest_filter=" + test_filter]
    try:
        result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                errors="replace", timeout=LIMIT)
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
            if site.guard.kind in (VALUES, BRANCHES):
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
            return None, name, "%s stopped %s, which does not carry the case" % (what, name)
    return None, None, "the program failed (exit status %d) without a test that names the message" % status


def kill(tree, mutant, carried):
    """How the mutant was killed, or None and what happened instead."""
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


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "mutation"))
    source, tree = os.path.join(build, "source"), os.path.join(build, "tree")
    started = time.monotonic()
    copy_sources(source)
    sites = []
    for guard in GUARDS:
        found = 0
        for path in guard.files():
            with open(os.path.join(ROOT, path)) as f:
                original = f.read()
            number = 1 + sum(len(s.mutants) for s in sites)
            try:
                weaken = instrument_branches if guard.kind == BRANCHES else instrument
                text, in_file = weaken(guard, path, original, number)
            except ValueError as error:
                print("mutation: %s" % error)
                return 1
            if in_file:
                write_if_changed(os.path.join(source, path), text.encode())
            sites += in_file
            found += len(in_file)
        if not found:
            print("mutation: found no refusal or decision in %s: the kinds in tests/mutation.py no longer fit it" % guard.path)
            return 1
    mutants = [m for s in sites for m in s.mutants]

    programs = sorted({g.program for g in GUARDS})
    subprocess.run(["cmake", "-S", source, "-B", tree, "-G", "Ninja", "-DGRINLET_TESTS=ON"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", tree, "--target"] + [os.path.basename(p) for p in programs],
                   check=True, stdout=subprocess.DEVNULL)
    built = time.monotonic()
    for program in programs:
        status, output = run(tree, program, 0, "*")
        if status != 0:
            print("mutation: %s fails with every refusal in place:\n%s" % (program, output[-3000:]))
            return 1

    carried = {g.program: carried_by(g) for g in GUARDS}
    survivors, equivalent, counts = [], [], {"whole": 0, "part": 0, "limit": 0}
    ways = {"names the message": 0, "expectation fails": 0, "carries the case": 0}
    for mutant in mutants:
        counts[mutant.kind] += 1
        site = mutant.site
        how, why = kill(tree, mutant, carried[site.guard.program])
        key = (site.path, mutant.description)
        where = "%s:%d %s" % (site.path, site.line, mutant.description)
        if how:
            print("killed     %s\n           %s" % (where, how))
            for way in ways:
                if how.endswith(way):
                    ways[way] += 1
            if key in EQUIVALENT:
                survivors.append("%s: listed as equivalent, but a test notices it" % where)
        elif key in EQUIVALENT:
            print("equivalent %s\n           %s" % (where, EQUIVALENT[key]))
            equivalent.append(key)
        else:
            print("SURVIVED   %s\n           %s" % (where, why))
            survivors.append("%s (%s)" % (where, why))
    for key in EQUIVALENT:
        if not any((m.site.path, m.description) == key for m in mutants):
            survivors.append("%s %s: listed as equivalent, but no longer made" % key)
    finished = time.monotonic()
    for survivor in survivors:
        print("  not noticed as it must be: " + survivor)
    decisions = sum(1 for s in sites if s.guard.kind == BRANCHES)
    print("mutation: %d refusals and %d decisions: %d whole, %d parts of conditions, %d limits weakened in turn; %d "
          "noticed by a test (%d naming the message, %d by a failed expectation, %d by a sanitizer or assertion in the "
          "test carrying the case), %d not (build %.0f s, runs %.0f s); %d equivalent, listed in tests/mutation.py" % (
              len(sites) - decisions, decisions, counts["whole"], counts["part"], counts["limit"], len(mutants) - len(survivors) - len(equivalent),
              ways["names the message"], ways["expectation fails"], ways["carries the case"], len(survivors),
              built - started, finished - built, len(equivalent)))
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
