# What the host tests of the one rule and of the one door share (tests/host/retry_test.sh, rule_test.sh): a target
# whose Wine is the stand-in (env.sh here), emulated or not, with short limits, its test prefix and a virtual display
# for the tests that look for windows. Source it; it sets ROOT, work, STANDIN_DIR, WINEPREFIX, EMULATED, NATIVE.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
source "$ROOT/tests/xvfb.sh"
source "$ROOT/tests/testenv.sh"
start_xvfb || exit 1
work=$(mktemp -d)
trap 'kill $XVFB_PID 2>/dev/null; rm -rf "$work"' EXIT
export STANDIN_DIR="$work/standin" GRINLET_RETRY_LOG="$work/retries.log" WINEPREFIX="$work/prefix"
mkdir -p "$WINEPREFIX"
touch "$WINEPREFIX/system.reg"
echo "$TEST_PREFIX_RECIPE" >"$WINEPREFIX/made"
failures=0

# Short limits, with room for a machine under load: a program or probe that does not hang ends in a fraction of them.
stand_in_target() {  # FILE EMULATED
  cat >"$1" <<TARGET
TARGET_NAME=standin
TARGET_WINE_NAME=standin
TARGET_WINE="$ROOT/tests/host/standin/env.sh exec wine"
TARGET_WINESERVER="$ROOT/tests/host/standin/env.sh exec wineserver"
TARGET_SESSION=""
TARGET_EMULATED=$2
TARGET_PROGRAMS=$work
TARGET_TESTS=$work/tests
TARGET_PREFIX=$WINEPREFIX
TARGET_SCREEN=640x480
TARGET_CXX=false
TARGET_SETTLE=0
TARGET_DPIS=""
TARGET_PROGRAM_LIMIT=5
TARGET_SCRIPT_LIMIT=3
TEST_PROBE_LIMIT=5
TEST_END_LIMIT=3
TEST_KILL_LIMIT=5
TARGET
}
EMULATED="$work/emulated.sh" NATIVE="$work/native.sh"
stand_in_target "$EMULATED" yes
stand_in_target "$NATIVE" no
touch "$work/stand-in_test.exe" "$work/Grinlet.exe"

check() {  # DESCRIPTION EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; return; fi
  echo "FAIL: $1: expected '$2', got '$3'; what ran, and the output:"
  sed 's/^/  /' "$STANDIN_DIR/runs" "$work/out" 2>/dev/null
  failures=$((failures + 1))
}

# Whether the output holds a line with this text.
said() { grep -qF -- "$1" "$work/out" && echo yes || echo no; }

# Sets up the stand-in: the server, answering, not-answering or programs-left (answering, and still running a program,
# so that it does not end), and what each program run does (ATTEMPTS, one a word).
stand_in() {  # answering|not-answering|programs-left ATTEMPTS...
  rm -rf "$STANDIN_DIR" "$GRINLET_RETRY_LOG"
  mkdir -p "$STANDIN_DIR"
  case "$1" in
    not-answering) touch "$STANDIN_DIR/server-hung" ;;
    programs-left) touch "$STANDIN_DIR/programs-left" ;;
  esac
  shift
  printf '%s\n' "$@" >"$STANDIN_DIR/attempts"
}
program_runs() { grep -c '^program ' "$STANDIN_DIR/runs" 2>/dev/null || true; }
logged() { grep -c . "$GRINLET_RETRY_LOG" 2>/dev/null || echo 0; }
# The first word of each line of the retries log ("probe repeat"), or "-" for none.
logged_kinds() {
  local kinds
  kinds=$(cut -d' ' -f1 "$GRINLET_RETRY_LOG" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')
  echo "${kinds:--}"
}
