# A private virtual X display, for the test command and the scripts that need a display of their own. Source it.
# Xvfb takes a free display number itself and tells it once it is ready, so that displays started side by side
# never share one.

# Starts the display in the background, 1024 x 768 unless SIZE says otherwise, with Xvfb's further OPTIONS (more
# screens, say); sets DISPLAY and XVFB_PID.
start_xvfb() {  # [SIZE [OPTIONS...]]
  local number; number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" "${@:2}" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
  export DISPLAY=":$(tr -d '\n' <"$number")"
  rm -f "$number"
  [ "$DISPLAY" != ":" ] && xdpyinfo >/dev/null 2>&1 && return 0
  kill "$XVFB_PID" 2>/dev/null || true
  echo "could not start Xvfb" >&2
  return 1
}
