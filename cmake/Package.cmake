# The release a user downloads: a zip of the program, its read-me text, its usage help, its licence and the notices
# of the libraries linked into it, packed by tools/release/pack-release.py from this build tree
# (Grinlet-<version>-win32.zip and SHA256SUMS).
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(GRINLET_PACKAGE_SYSTEM win64)
else()
  set(GRINLET_PACKAGE_SYSTEM win32)
endif()

# The read-me as Windows' Notepad reads it everywhere: UTF-8 with a byte-order mark, CR LF line ends.
configure_file(${CMAKE_SOURCE_DIR}/dist/readme.txt ${CMAKE_BINARY_DIR}/readme.txt @ONLY NEWLINE_STYLE CRLF)
# Grinlet's licence, and the notices of what the link puts into the program (tools/release/linked-libraries.py
# checks them against the linker's map): plain ASCII, CR LF line ends.
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/dist/THIRD-PARTY-NOTICES.txt ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt @ONLY
               NEWLINE_STYLE CRLF)

# What pack-release.py packs: the source tree (for the last commit's date), the zip's name, then
# the files in the order the zip holds them.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/release.txt CONTENT "${CMAKE_SOURCE_DIR}
Grinlet-${PROJECT_VERSION}-${GRINLET_PACKAGE_SYSTEM}.zip
$<TARGET_FILE:Grinlet>
${CMAKE_BINARY_DIR}/Grinlet.hlp
${CMAKE_BINARY_DIR}/Grinlet.html
${CMAKE_BINARY_DIR}/readme.txt
${CMAKE_BINARY_DIR}/LICENSE.txt
${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt
")
