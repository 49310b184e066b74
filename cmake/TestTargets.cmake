# The tests that run under Wine, registered for the target this tree's tests run on (GRINLET_TARGET: a file of
# tests/targets, which tests/run-test reads too), each run by tests/run-test under the one rule.
get_filename_component(GRINLET_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# Sets a variable for each KEY=VALUE line of the shared limits and of the target's file.
function(grinlet_read_target target)
  foreach(file ${GRINLET_SOURCE_ROOT}/tests/targets/limits.sh ${GRINLET_SOURCE_ROOT}/tests/targets/${target}.sh)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "no test target '${target}': ${file} is missing")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(STRINGS ${file} lines REGEX "^[A-Z_]+=")
    foreach(line IN LISTS lines)
      if(line MATCHES "^([A-Z_]+)=\"([^\"]*)\"" OR line MATCHES "^([A-Z_]+)=([^ #]*)")
        set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
      endif()
    endforeach()
  endforeach()
endfunction()

# A test run by tests/run-test: NAME, then its arguments (options, "program PROGRAM ARGUMENTS..." or "script SCRIPT").
# CTest's own limit is only a stop outside the wrapper's, which holds the test's limit: it fits two attempts, each with
# its limit, the wait for its prefix's server, the probe, the end of a server and the making of display and prefix.
function(grinlet_target_test name)
  if("program" IN_LIST ARGN)
    set(kind program)
    set(limit ${TARGET_PROGRAM_LIMIT})
  else()
    set(kind script)
    set(limit ${TARGET_SCRIPT_LIMIT})
  endif()
  math(EXPR outer "2 * (${limit} + ${TEST_END_LIMIT} + ${TEST_PROBE_LIMIT} + ${TEST_KILL_LIMIT} + ${TEST_SETUP_LIMIT})")
  add_test(NAME ${name} COMMAND ${GRINLET_SOURCE_ROOT}/tests/run-test ${GRINLET_TARGET} ${name} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${outer} LABELS ${kind})
endfunction()

# Every real-window script of tests/realwindow (all but lib.sh), as rw.NAME.TARGET.
function(grinlet_realwindow_tests)
  file(GLOB scripts CONFIGURE_DEPENDS ${GRINLET_SOURCE_ROOT}/tests/realwindow/*.sh)
  foreach(script IN LISTS scripts)
    get_filename_component(stem ${script} NAME_WE)
    if(NOT stem STREQUAL "lib")
      grinlet_target_test(rw.${stem}.${GRINLET_TARGET} script ${script})
    endif()
  endforeach()
endfunction()
