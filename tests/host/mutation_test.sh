#!/usr/bin/env bash
# The mutation check itself (tests/mutation.py), on a small tree of its own (tests/host/mutation-fixture): a weakening
# that a test notices is "killed", one that no test notices "SURVIVED" and fails the check, one listed as equivalent is
# "equivalent"; and the listed one stays listed when the guarded file's lines move and its statement is wrapped anew.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {  # DESCRIPTION EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; return; fi
  echo "FAIL: $1: expected '$2', got '$3'; the check's output:"
  sed 's/^/  /' "$work/out"
  failures=$((failures + 1))
}
verdict() {  # WORD LINE DESCRIPTION: whether the output has that verdict on that weakening
  grep -qxF "$(printf '%-10s %s' "$1" "reader/Reader.cpp:$2 $3")" "$work/out" && echo yes || echo no
}
mutate() {  # TREE
  got=0
  python3 "$ROOT/tests/mutation.py" "$work/build" "$1" >"$work/out" 2>&1 || got=$?
}

cp -r "$ROOT/tests/host/mutation-fixture" "$work/tree"
mutate "$work/tree"
check "a survivor fails the check" 1 "$got"
check "the refusal a test names is killed" yes \
  "$(verdict killed 7 'whole: `throw std::runtime_error("too large");` left out')"
check "the refusal no test looks at survives" yes \
  "$(verdict SURVIVED 13 'whole: `throw std::runtime_error("negative");` left out')"
check "the listed number is equivalent, both ways" "yes yes" \
  "$(verdict equivalent 19 'constant: `7` made `8` in `int start = >>7<<;`') $(verdict equivalent 19 'constant: `7` made `6` in `int start = >>7<<;`')"
check "its closing line counts them" yes \
  "$(grep -q '5 noticed by a test .*, 4 not (build .*; 2 equivalent' "$work/out" && echo yes || echo no)"

# The same file reformatted: three lines more above, the statement wrapped, a comment in it.
python3 - "$work/tree/reader/Reader.cpp" <<'PY'
import sys
path = sys.argv[1]
text = open(path).read()
text = "// One reader.\n//\n// Each of its functions below.\n" + text.replace(
    "    int start = 7;\n", "    int start =\n        7;  // overwritten below\n")
open(path, "w").write(text)
PY
mutate "$work/tree"
check "reformatted, the listed number is still equivalent, at its new line" "yes yes" \
  "$(verdict equivalent 23 'constant: `7` made `8` in `int start = >>7<<;`') $(verdict equivalent 23 'constant: `7` made `6` in `int start = >>7<<;`')"
check "reformatted, nothing listed is missed" no "$(grep -q 'no longer made' "$work/out" && echo yes || echo no)"

echo "mutation check tests: $failures failed"
[ "$failures" -eq 0 ]
