# Which build the real-window tests drive, and the wine that runs it: RW_BUILD is "win64" (the host's wine 8),
# "win64-wine10" (the same program under Wine 10, inside the session that tests/wine10/env.sh opens) or "win32" (the
# i386 chroot's wine, inside the session that tests/wine32/env.sh opens).
# Sourced by lib.sh and run-all.sh; sets RW_TREE (the build folder whose program runs), RW_WINE (the command that
# runs a Windows program), RW_WINESERVER, RW_WINE_NAME (the Wine's name in tests/wine-server.sh), RW_CXX (the compiler
# for helper programs), RW_SETTLE and, for the chroots' wines, WINEPREFIX; for Wine 10 also RW_DPIS (dpi.sh).
ROOT=${ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
RW_BUILD=${RW_BUILD:-win64}
case "$RW_BUILD" in
  win64) RW_TREE=win64 RW_WINE=(wine) RW_WINESERVER=(wineserver) RW_WINE_NAME=wine8 RW_CXX=x86_64-w64-mingw32-g++ RW_SETTLE=0.4 ;;
  win64-wine10)
    RW_TREE=win64
    RW_WINE=("$ROOT/tests/wine10/env.sh" exec wine)
    RW_WINESERVER=("$ROOT/tests/wine10/env.sh" exec wineserver)
    RW_WINE_NAME=wine10
    RW_CXX=x86_64-w64-mingw32-g++
    RW_SETTLE=0.4
    RW_DPIS=${RW_DPIS:-192 288}   # the DPIs dpi.sh tries after 96: Wine 10's are 96, 192 and 288
    export WINEPREFIX="${GRINLET_WINE10_PREFIX:-$ROOT/build/wine10-test}" ;;
  win32)
    RW_TREE=win32
    # GRINLET_WINE32_ENV: a stand-in for the chroot (tests/host/retry_test.sh).
    RW_WINE=("${GRINLET_WINE32_ENV:-$ROOT/tests/wine32/env.sh}" exec wine)
    RW_WINESERVER=("${GRINLET_WINE32_ENV:-$ROOT/tests/wine32/env.sh}" exec wineserver)
    RW_WINE_NAME=wine32
    RW_CXX=i686-w64-mingw32-g++
    RW_SETTLE=1.2   # seconds for the program to answer a focus change or a key, under emulation
    export WINEPREFIX="${GRINLET_WINE32_PREFIX:-$ROOT/build/wine32-test}" ;;
  *) echo "RW_BUILD must be win64, win64-wine10 or win32, not '$RW_BUILD'" >&2; exit 2 ;;
esac
