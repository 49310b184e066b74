# The 64-bit build under the host's Wine 8 (Debian 12), whose new prefixes report Windows 7.
# One of the three files that say how each Wine is reached (tests/testenv.sh reads them, and so does
# cmake/TestTargets.cmake): KEY=VALUE lines, paths from the repository's root.
TARGET_NAME=win64
TARGET_WINE_NAME=wine8
TARGET_WINE="wine"
TARGET_WINESERVER="wineserver"
# The chroot session (tests/wine32/env.sh, tests/wine10/env.sh) its tests run in; none for the host's Wine.
TARGET_SESSION=""
# Whether its Wine runs under emulation: only there is a test that the probe finds without a server run again.
TARGET_EMULATED=no
TARGET_PROGRAMS=build/win64
TARGET_TESTS=build/win64
TARGET_PREFIX=build/wine-test
TARGET_SCREEN=1024x768
TARGET_CXX=x86_64-w64-mingw32-g++
# Seconds for the program to answer a focus change or a key.
TARGET_SETTLE=0.4
# The DPIs that the real-window test of scaling tries after 96.
TARGET_DPIS="144 192 288"
# Each test's limit in seconds: a Windows-side test program, a real-window script (its longest run is under 2 min).
TARGET_PROGRAM_LIMIT=180
TARGET_SCRIPT_LIMIT=420
# How its Wine reports X screens joined by Xinerama: as the monitors they are.
TARGET_JOINED_SCREENS=monitors
