# Test programs of the suite.
#
#   suite_declare_test_labels(<label>...)
#   suite_test_program(<name> LABEL <label> SOURCES <file>...
#                      [RESOURCES <part>...] [LINKS <target>...] [GUI] [NO_PCH])
#
# Every test program carries the CTest label of its deliverable ("platform"
# for the platform layer) and belongs to the umbrella target tests_<label>,
# which builds every program of that label. The labels are declared once, at
# the top of the build, so an umbrella exists before any folder adds to it and
# a misspelt label stops the configuration.
#
# Besides the tests GoogleTest finds in it, each program gets a test
# "<name>.built" of its label that fails when the program was not built: a
# build that leaves a program out (a preset that builds only some umbrellas)
# makes its label fail instead of running fewer tests without a word.
#
# GUI programs link the offscreen start of the window layer
# (platform/testmain): Qt runs offscreen on the main thread before the first
# test.

set(SUITE_TEST_LABELS "" CACHE INTERNAL "")

function(suite_declare_test_labels)
  foreach(label IN LISTS ARGN)
    if(NOT TARGET tests_${label})
      add_custom_target(tests_${label})
    endif()
  endforeach()
  set(labels ${SUITE_TEST_LABELS} ${ARGN})
  list(REMOVE_DUPLICATES labels)
  set(SUITE_TEST_LABELS "${labels}" CACHE INTERNAL "")
endfunction()

# The header every test source may lean on, precompiled once per program.
set(SUITE_TEST_PCH_HEADERS
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <cstdint> <cstring> <functional> <map> <memory> <string> <thread> <vector>)

function(suite_test_program name)
  cmake_parse_arguments(A "GUI;NO_PCH" "LABEL" "SOURCES;RESOURCES;LINKS" ${ARGN})
  if(NOT A_LABEL)
    message(FATAL_ERROR "suite_test_program(${name}): LABEL is required")
  endif()
  if(NOT A_LABEL IN_LIST SUITE_TEST_LABELS)
    message(FATAL_ERROR "suite_test_program(${name}): label '${A_LABEL}' is not declared "
                        "(suite_declare_test_labels in the top CMakeLists.txt)")
  endif()

  add_executable(${name} ${A_SOURCES})
  if(A_RESOURCES)
    suite_add_resources(${name} ${name} ${A_RESOURCES})
  endif()
  set(main suite_test_main)
  if(A_GUI)
    set(main suite_gui_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LINKS} ${main} GTest::gmock GTest::gtest)
  if(NOT A_NO_PCH AND SUITE_TEST_PCH)
    target_precompile_headers(${name} PRIVATE ${SUITE_TEST_PCH_HEADERS})
  endif()
  add_dependencies(tests_${A_LABEL} ${name})

  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ${A_LABEL})
  add_test(NAME ${name}.built
    COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:${name}>" -P "${SUITE_CMAKE_DIR}/CheckBuilt.cmake")
  set_tests_properties(${name}.built PROPERTIES LABELS ${A_LABEL})
endfunction()
