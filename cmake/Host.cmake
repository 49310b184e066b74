# Host build: modules free of user-interface code, tested natively with sanitizers.
set(GRINLET_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
if(GRINLET_TESTS)
  add_compile_options(${GRINLET_SANITIZE})
  add_link_options(${GRINLET_SANITIZE})
  # The standard library's own checks too: an index past the end of a vector, span or string_view, which the
  # address sanitizer cannot see while it stays inside one object.
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

add_subdirectory(catalogue)
add_subdirectory(settings)
add_subdirectory(png)
add_subdirectory(tools)

# The tray icon's input: which notification of the shell starts what, free of Windows calls (platform/TrayIcon.cpp is
# its Windows side), tried here on every sequence that the shells send.
add_library(tray_input STATIC ${CMAKE_SOURCE_DIR}/platform/TrayInput.cpp)
target_include_directories(tray_input PUBLIC ${CMAKE_SOURCE_DIR}/platform)
if(GRINLET_TESTS)
  add_executable(tray_input_test ${CMAKE_SOURCE_DIR}/tests/host/tray_input_test.cpp)
  target_link_libraries(tray_input_test PRIVATE tray_input GTest::gtest_main)
  add_test(NAME host.tray_input COMMAND tray_input_test)
endif()

# The one rule for the small pictures' size at a DPI, in the header the resource script shares, and that header's
# table of sizes held against the one list of them (resources/PictureSizes.cmake) and the script written from it.
if(GRINLET_TESTS)
  add_executable(picture_size_test ${CMAKE_SOURCE_DIR}/tests/host/picture_size_test.cpp)
  target_link_libraries(picture_size_test PRIVATE GTest::gtest_main)
  list(JOIN GRINLET_SMALL_PICTURE_SIZES ", " sizes)
  target_compile_definitions(picture_size_test PRIVATE GRINLET_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    GRINLET_RESOURCE_SCRIPT="${GRINLET_RESOURCE_SCRIPT}" "GRINLET_SMALL_PICTURE_SIZES=${sizes}")
  add_test(NAME host.picture_size COMMAND picture_size_test)
endif()

# The read-me and its pages under docs/: every relative link and picture names a file, every anchor a heading.
if(GRINLET_TESTS)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME host.doc_links COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/host/doc_links.py ${CMAKE_SOURCE_DIR})
endif()

# The one rule of every test under Wine (tests/run-test) and the one door for repeats (tests/retry.sh), against a
# stand-in for the emulated Wine (tests/host/standin), each on a virtual display of its own.
if(GRINLET_TESTS)
  add_test(NAME host.retries COMMAND bash ${CMAKE_SOURCE_DIR}/tests/host/retry_test.sh)
  add_test(NAME host.test_rule COMMAND bash ${CMAKE_SOURCE_DIR}/tests/host/rule_test.sh)
  # The mutation check's own verdicts, on a small tree of its own.
  add_test(NAME host.mutation COMMAND bash ${CMAKE_SOURCE_DIR}/tests/host/mutation_test.sh)
endif()
