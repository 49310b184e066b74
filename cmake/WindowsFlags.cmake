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
