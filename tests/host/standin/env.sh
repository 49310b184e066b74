#!/usr/bin/env bash
# A stand-in for a Wine's commands (tests/host/standin/fixture.sh writes a target file whose wine and wineserver are
# "env.sh exec wine" and "env.sh exec wineserver"): an emulated Wine whose programs and server do what the test has
# written into STANDIN_DIR:
#   attempts       what each run of a program does, one a line, taken in turn: "hang" (nothing, never ends),
#                  "hang-after-start" (a test's first line, then never ends), "pass" (a passing test program's lines,
#                  exit code 0), "exit0" (at once, exit code 0), "exit1" (at once, exit code 1, as a wine client whose
#                  server closed the connection, or a helper that found nothing), "exit2" (at once, exit code 2, as a
#                  helper given what it cannot do), "exit0-window" (a hidden window named Grinlet for two seconds, then
#                  exit code 0), "gone-hang" (a wine server of the prefix that serves it for a few seconds and goes,
#                  then never ends), "crash0" (Wine's report of a crash, then exit code 0, as Wine 8 now and then ends
#                  a program that crashed)
#   server-hung    present while the prefix's wine server does not answer: a new program (the probe) never ends,
#                  nor does "wineserver -w"; "wineserver -k" ends that server
#   programs-left  present while the server answers and still runs a program: "wineserver -w" never ends;
#                  "wineserver -k" ends it
# Every run is written to STANDIN_DIR/runs.
set -euo pipefail
dir=${STANDIN_DIR:?}
[ "$1" = exec ] || { echo "stand-in env.sh: only exec" >&2; exit 2; }
shift
case "$1" in
  wineserver)
    echo "wineserver $2" >>"$dir/runs"
    [ "$2" = -k ] && rm -f "$dir/server-hung" "$dir/programs-left"
    if [ "$2" = -w ] && { [ -e "$dir/server-hung" ] || [ -e "$dir/programs-left" ]; }; then exec sleep 1000; fi
    exit 0 ;;
  wine)
    shift
    if [ "$1" = cmd ]; then   # the probe
      echo "probe" >>"$dir/runs"
      [ -e "$dir/server-hung" ] && exec sleep 1000
      exit 0
    fi
    what=$(head -n 1 "$dir/attempts")
    sed -i 1d "$dir/attempts"
    echo "program $what" >>"$dir/runs"
    case "$what" in
      hang) exec sleep 1000 ;;
      hang-after-start) echo "[ RUN      ] Stand.In"; exec sleep 1000 ;;
      gone-hang)
        # Named as a wine server is, in the prefix's environment: tests/wine-server.sh finds it as the prefix's server.
        bash -c 'exec -a "$0" sleep 1000' "$dir/wineserver" &
        sleep 5; kill $!
        exec sleep 1000 ;;
      crash0)
        echo "wine: Unhandled page fault on write access to 0000000000000000 at address 0000000140001555 (thread 0024), starting debugger..." >&2
        echo "Unhandled exception: page fault on write access to 0x00000000 in 64-bit code (0x0000000140001555)." >&2
        echo "[       OK ] Stand.In (0 ms)"
        exit 0 ;;
      pass) echo "[ RUN      ] Stand.In"; echo "[       OK ] Stand.In (0 ms)"; exit 0 ;;
      exit0) exit 0 ;;
      exit1) echo "wine client error:0: recvmsg: Connection reset by peer" >&2; exit 1 ;;
      exit2) echo "usage: stand-in" >&2; exit 2 ;;
      exit0-window)
        python3 - <<'PY'
import ctypes, time
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
x.XFlush.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
window = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), 0, 0, 120, 300, 0, 0, 0)
x.XStoreName(display, window, b"Grinlet")  # never mapped: a window that is there but not shown
x.XFlush(display)
time.sleep(2)
PY
        exit 0 ;;
      *) echo "stand-in env.sh: no attempt '$what' left" >&2; exit 3 ;;
    esac ;;
esac
