# How every Windows program of ours is compiled and linked: Unicode calls, static run time (so only
# DLLs that ship with Windows are imported), and small before fast (nothing here is hot enough to pay
# for -O3's code size).
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
add_compile_options(-ffunction-sections -fdata-sections)
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--gc-sections)
# The same sources give the same program, byte for byte, whenever and wherever they are built: no
# link time stamp in the header, and no build folder in what the compiler writes.
add_link_options(-Wl,--no-insert-timestamp)
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
# The linker writes its map in the language of the build's locale (a Japanese developer's gets Japanese headings): in
# C, so that every build writes the same map, which the release check reads (tools/release/linked-libraries.py).
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env LC_ALL=C)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env LC_ALL=C)

# The hardening of a careful Windows program, beside the ASLR (with relocations), DEP and high-entropy ASLR that the
# linker gives by itself: stack canaries (whose guard the program links its own of, platform/StackGuard.cpp, in place
# of libssp's), no per-user Windows folder on a terminal server, and for the 32-bit program the promise that it
# installs no SEH handler (its exceptions are DWARF's), so that none planted in it can run. The load configuration's
# part is the program's own (cmake/Windows.cmake). The release check reads
# each from both programs (tools/release/hardening.py). GRINLET_WITHOUT_HARDENING leaves out those it names, only to
# measure what each costs (bench/hardening.sh) and to watch the release check notice one missing.
set(GRINLET_WITHOUT_HARDENING "" CACHE STRING
    "Hardening to leave out, for measurement only: stack-protector, tsaware, no-seh, load-config")
if(NOT "stack-protector" IN_LIST GRINLET_WITHOUT_HARDENING)
  add_compile_options(-fstack-protector-strong)
  add_link_options(-fstack-protector-strong)
endif()
if(NOT "tsaware" IN_LIST GRINLET_WITHOUT_HARDENING)
  add_link_options(-Wl,--tsaware)
endif()
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686" AND NOT "no-seh" IN_LIST GRINLET_WITHOUT_HARDENING)
  add_link_options(-Wl,--no-seh)
endif()
