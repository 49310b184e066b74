# The release a user downloads: a zip of the program, its read-me text and its help file, made by
# CPack from this build tree (`cpack` in build/win32 gives Grinlet-<version>-win32.zip).
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(GRINLET_PACKAGE_SYSTEM win64)
else()
  set(GRINLET_PACKAGE_SYSTEM win32)
endif()

# The read-me as Windows' Notepad reads it everywhere: UTF-8 with a byte-order mark, CR LF line ends.
configure_file(${CMAKE_SOURCE_DIR}/dist/readme.txt ${CMAKE_BINARY_DIR}/readme.txt @ONLY NEWLINE_STYLE CRLF)

install(TARGETS Grinlet RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/readme.txt DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/Grinlet.hlp DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Grinlet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Grinlet-${PROJECT_VERSION}-${GRINLET_PACKAGE_SYSTEM})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)   # the files themselves, ready to sit in any folder
set(CPACK_STRIP_FILES OFF)                  # the tested executable exactly as it was built
include(CPack)
