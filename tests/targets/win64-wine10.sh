# The 64-bit build under Wine 10, in an amd64 Debian 13 chroot (tests/wine10/env.sh), whose new prefixes report
# Windows 10 and which stretches a program that is not DPI aware, as today's Windows does. The same programs as
# Wine 8's: its tests are kept in a tree of their own, build/win64's programs run.
TARGET_NAME=win64-wine10
TARGET_WINE_NAME=wine10
TARGET_WINE="tests/wine10/env.sh exec wine"
TARGET_WINESERVER="tests/wine10/env.sh exec wineserver"
TARGET_SESSION=tests/wine10/env.sh
TARGET_EMULATED=no
TARGET_PROGRAMS=build/win64
TARGET_TESTS=build/win64-wine10
TARGET_PREFIX=build/wine10-test
# Holds the window at 300 % (360 x 900) whole: Wine 10 runs the real-window scaling test at 288 DPI.
TARGET_SCREEN=1920x1200
TARGET_CXX=x86_64-w64-mingw32-g++
TARGET_SETTLE=0.4
TARGET_DPIS="192 288"
TARGET_PROGRAM_LIMIT=180
TARGET_SCRIPT_LIMIT=420
# Wine 10 reports X screens joined by Xinerama wrongly: its second monitor with the first one's rectangle.
TARGET_JOINED_SCREENS=wrong
