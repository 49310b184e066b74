#!/usr/bin/env bash
# Two runs of the benchmark side by side: each row of the first table that has a target, with what each run gave and
# its verdict, and each run's first line (its date, commit, Wine, CPUs and load).
#   bench/side-by-side.sh RESULTS-1.md RESULTS-2.md
# (bench/run.sh keeps each run's table in build/bench/results.md: copy it away before the next run.)
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 RESULTS-1.md RESULTS-2.md" >&2; exit 2; }
for file in "$@"; do [ -s "$file" ] || { echo "side-by-side: $file is missing or empty" >&2; exit 1; }; done
echo "Run 1: $(head -n 1 "$1")"
echo
echo "Run 2: $(head -n 1 "$2")"
echo
echo "| Measure | Run 1 | Result | Run 2 | Result | Target |"
echo "|---|---|---|---|---|---|"
# Rows of the first table (the one under the first line) are "| Measure | Grinlet | floor | plain | target | result |".
awk '
  function row(line, cells,   n, i) {
    sub(/^\|/, "", line); sub(/\|$/, "", line)
    n = split(line, cells, "|")
    for (i = 1; i <= n; i++) { sub(/^ +/, "", cells[i]); sub(/ +$/, "", cells[i]) }
    return n
  }
  FNR == 1 { file++; table = 0 }
  /^\| Measure \| Grinlet \|/ { table = 1; next }
  table && /^\|---/ { next }
  table && !/^\|/ { table = 0 }
  table {
    n = row($0, c)
    if (n < 6 || c[5] == "") next
    if (file == 1) { order[++count] = c[1]; first[c[1]] = c[2]; firstResult[c[1]] = c[6]; target[c[1]] = c[5] }
    else { second[c[1]] = c[2]; secondResult[c[1]] = c[6] }
  }
  END {
    for (i = 1; i <= count; i++) {
      m = order[i]
      printf "| %s | %s | %s | %s | %s | %s |\n", m, first[m], firstResult[m],
        (m in second) ? second[m] : "(not in run 2)", (m in second) ? secondResult[m] : "", target[m]
    }
  }' "$1" "$2"
