# The 32-bit build, the one released, under Wine 8 in an i386 Debian 12 chroot (tests/wine32/env.sh), whose programs
# run under qemu-i386: several times slower, and the one Wine whose server has been seen to stop answering.
TARGET_NAME=win32
TARGET_WINE_NAME=wine32
TARGET_WINE="tests/wine32/env.sh exec wine"
TARGET_WINESERVER="tests/wine32/env.sh exec wineserver"
TARGET_SESSION=tests/wine32/env.sh
TARGET_EMULATED=yes
TARGET_PROGRAMS=build/win32
TARGET_TESTS=build/win32
TARGET_PREFIX=build/wine32-test
TARGET_SCREEN=1024x768
TARGET_CXX=i686-w64-mingw32-g++
# Under emulation keys typed while a window is still becoming active are lost.
TARGET_SETTLE=1.2
TARGET_DPIS="144 192 288"
TARGET_PROGRAM_LIMIT=200
TARGET_SCRIPT_LIMIT=900
# How its Wine reports X screens joined by Xinerama: as the monitors they are.
TARGET_JOINED_SCREENS=monitors
