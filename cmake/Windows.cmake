# Windows builds (cross-compiled with mingw-w64): the program and, on request, its Windows-side tests.
enable_language(RC)
# cmake keeps the compiler that a tree was first configured with, whatever its toolchain file names now.
if(GRINLET_THREAD_MODEL AND NOT CMAKE_CXX_COMPILER MATCHES "-${GRINLET_THREAD_MODEL}$")
  message(FATAL_ERROR "${CMAKE_BINARY_DIR} was made with ${CMAKE_CXX_COMPILER}, not the ${GRINLET_THREAD_MODEL} thread "
                      "model's compiler that the toolchain file names: configure it afresh (cmake --fresh) or delete it.")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/WindowsFlags.cmake)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

add_subdirectory(catalogue)
add_subdirectory(settings)
add_subdirectory(png)
add_subdirectory(platform)

add_library(grinlet_form STATIC GrinletUnit.cpp GrinletUnit.h)
target_include_directories(grinlet_form PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(grinlet_form PUBLIC platform catalogue settings)

set(GRINLET_RESOURCES ${GRINLET_RESOURCE_SCRIPT})
# The script is written into the build folder; the files it names, and the header it includes, are in resources/.
set_property(SOURCE ${GRINLET_RESOURCES} PROPERTY INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/resources)
# The resource compiler reports no dependencies on the files the script names (pictures, icon, manifest):
# without these, new pictures would leave an old program behind.
file(GLOB GRINLET_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.bmp ${CMAKE_SOURCE_DIR}/resources/*.png
     ${CMAKE_SOURCE_DIR}/resources/*.ico ${CMAKE_SOURCE_DIR}/resources/*.manifest ${CMAKE_SOURCE_DIR}/resources/*.h)
set_source_files_properties(${GRINLET_RESOURCES} PROPERTIES OBJECT_DEPENDS "${GRINLET_RESOURCE_FILES}")
add_executable(Grinlet WIN32 Grinlet.cpp ${GRINLET_RESOURCES})
target_link_libraries(Grinlet PRIVATE grinlet_form stack_guard)
target_link_options(Grinlet PRIVATE -mwindows -municode $<$<CONFIG:Release,MinSizeRel>:-s>)
# The linker's map: which library each piece of the program comes from, read by the release check
# (tools/release/linked-libraries.py) against the notices that the zip carries.
target_link_options(Grinlet PRIVATE LINKER:-Map=${CMAKE_BINARY_DIR}/Grinlet.map)
set_property(TARGET Grinlet APPEND PROPERTY ADDITIONAL_CLEAN_FILES ${CMAKE_BINARY_DIR}/Grinlet.map)
# The load configuration (platform/LoadConfig.cpp), kept by the link under its symbol's name, and the directory that
# points to it, which GNU ld 2.40 leaves empty: written after the link from the symbol's place in the map.
if(NOT "load-config" IN_LIST GRINLET_WITHOUT_HARDENING)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    target_link_options(Grinlet PRIVATE LINKER:--require-defined=__load_config_used)  # C names get a "_" there
  else()
    target_link_options(Grinlet PRIVATE LINKER:--require-defined=_load_config_used)
  endif()
  add_custom_command(TARGET Grinlet POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/loadconfig/fill-directory.py $<TARGET_FILE:Grinlet>
            ${CMAKE_BINARY_DIR}/Grinlet.map
    VERBATIM)
endif()

# The usage help sits beside the program: the .hlp file for the WinHelp viewer, the page for the
# browser (Windows 10 and later). Both are committed output of tools/helpgen (a host tool), so a
# build on Windows needs nothing but the files; a changed file is copied again.
configure_file(${CMAKE_SOURCE_DIR}/help/Grinlet.hlp ${CMAKE_BINARY_DIR}/Grinlet.hlp COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/help/Grinlet.html ${CMAKE_BINARY_DIR}/Grinlet.html COPYONLY)

if(GRINLET_TESTS)
  # 64-bit programs run in the host's wine; 32-bit ones in the i386 chroot's (tests/wine32/env.sh).
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/wine-run)
  else()
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/wine32-run)
  endif()
  add_subdirectory(tests/win)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)

if(GRINLET_TESTS)
  find_program(GRINLET_OBJDUMP NAMES ${GRINLET_MINGW_PREFIX}-objdump objdump REQUIRED)
  add_test(NAME imports COMMAND ${CMAKE_SOURCE_DIR}/tests/imports.sh ${GRINLET_OBJDUMP} $<TARGET_FILE:Grinlet>)
  # The check itself, on programs that it must refuse, each with the reason it must give.
  foreach(case "imported|imports GetThreadDpiAwarenessContext \\(user32.dll\\), which it looks up at run time"
               "hidden-name|imports GetProcAddress, yet no function that it looks up was found")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 name)
    list(GET case 1 reason)
    add_executable(imports-${name} ${CMAKE_SOURCE_DIR}/tests/imports/${name}.cpp)
    target_link_options(imports-${name} PRIVATE -mconsole)
    add_test(NAME imports.refuses.${name}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/imports.sh ${GRINLET_OBJDUMP} $<TARGET_FILE:imports-${name}>)
    set_tests_properties(imports.refuses.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${reason}")
  endforeach()
endif()
