# Cross build for 32-bit Windows with Debian's mingw-w64, linked statically: no extra DLL. The win32 thread model:
# Grinlet has no threads, and the posix model would link winpthreads into every program, with its notice.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GRINLET_MINGW_PREFIX i686-w64-mingw32)
# posix only to compare (docs/release.md); Windows.cmake checks that a tree's compiler is this model's.
set(GRINLET_THREAD_MODEL win32 CACHE STRING "The thread model of Debian's mingw-w64 compilers: win32 or posix")
set(CMAKE_C_COMPILER ${GRINLET_MINGW_PREFIX}-gcc-${GRINLET_THREAD_MODEL})
set(CMAKE_CXX_COMPILER ${GRINLET_MINGW_PREFIX}-g++-${GRINLET_THREAD_MODEL})
set(CMAKE_RC_COMPILER ${GRINLET_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${GRINLET_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
