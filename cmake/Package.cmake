# The release a user downloads: a zip of the program, its read-me text and (when present) its help
# file, made by CPack from this build tree (`cpack` in build/win32 gives Grinlet-<version>-win32.zip).
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(GRINLET_PACKAGE_SYSTEM win64)
else()
  set(GRINLET_PACKAGE_SYSTEM win32)
endif()

set(GRINLET_HELP_FILE ${CMAKE_SOURCE_DIR}/help/Grinlet.hlp)

# The read-me as Windows' Notepad reads it everywhere: UTF-8 with a byte-order mark, CR LF line ends.
# Its list of files names the help file (its line and the indented one after it) only when the
# release holds one.
file(READ ${CMAKE_SOURCE_DIR}/dist/readme.txt readme)
if(NOT EXISTS ${GRINLET_HELP_FILE})
  string(REGEX REPLACE "\n  Grinlet\\.hlp   [^\n]*(\n                [^\n]*)*" "" readme "${readme}")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/readme.in "${readme}")
configure_file(${CMAKE_BINARY_DIR}/readme.in ${CMAKE_BINARY_DIR}/readme.txt @ONLY NEWLINE_STYLE CRLF)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dist/readme.txt)

install(TARGETS Grinlet RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/readme.txt DESTINATION .)
if(EXISTS ${GRINLET_HELP_FILE})
  install(FILES ${GRINLET_HELP_FILE} DESTINATION .)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Grinlet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Grinlet-${PROJECT_VERSION}-${GRINLET_PACKAGE_SYSTEM})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)   # the files themselves, ready to sit in any folder
set(CPACK_STRIP_FILES OFF)                  # the tested executable exactly as it was built
include(CPack)
