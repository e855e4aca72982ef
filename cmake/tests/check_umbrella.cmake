# cmake -DSUITE_CMAKE_DIR=<dir> -DCTEST=<ctest> -DWORK_PARENT=<folder> -P check_umbrella.cmake
#
# Checks the suite's test helper on a small project of two test programs of
# the label "platform": a build that leaves the second program out makes
# `ctest -L platform` fail, naming the program; the label's umbrella target
# builds both, and the label then passes with the tests of both.
#
# The small project is configured and built in a folder of this run's own,
# made under WORK_PARENT, so that two runs on one build tree do not build in
# each other's folder; it is removed when the check ends, unless PF_TEST_KEEP
# is set.
set(project "${CMAKE_CURRENT_LIST_DIR}/umbrella_project")
file(MAKE_DIRECTORY "${WORK_PARENT}")
execute_process(COMMAND mktemp -d "${WORK_PARENT}/umbrella-check-XXXXXX"
                RESULT_VARIABLE made OUTPUT_VARIABLE WORK ERROR_VARIABLE why OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "no folder of its own for the check under ${WORK_PARENT}: ${why}")
endif()

function(remove_work)
  if(NOT DEFINED ENV{PF_TEST_KEEP})
    file(REMOVE_RECURSE "${WORK}")
  endif()
endfunction()

# Ends the check with `message`, the folder removed first.
function(fail message)
  remove_work()
  message(FATAL_ERROR "${message}\n(PF_TEST_KEEP=1 keeps the small project's folder)")
endfunction()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 300)
  set(result "${result}" PARENT_SCOPE)
  set(output "${out}${err}" PARENT_SCOPE)
  if(NOT result EQUAL 0 AND NOT what STREQUAL "may fail")
    fail("${what} failed (${result}):\n${out}${err}")
  endif()
endfunction()

run("configure" ${CMAKE_COMMAND} -S "${project}" -B "${WORK}" -G Ninja "-DSUITE_CMAKE_DIR=${SUITE_CMAKE_DIR}")

# Only the first program is built: the label must fail, naming the second.
run("build of the first program" ${CMAKE_COMMAND} --build "${WORK}" --target first_tests)
run("may fail" ${CMAKE_COMMAND} -E chdir "${WORK}" ${CTEST} -L "^platform$" --output-on-failure)
if(result EQUAL 0)
  fail("the label passed although second_tests was not built:\n${output}")
endif()
# CMake wraps the message at a width that depends on the path's length.
string(REGEX REPLACE "[ \n]+" " " flat "${output}")
if(NOT flat MATCHES "second_tests was not built")
  fail("the label failed without naming the missing program:\n${output}")
endif()

# The umbrella builds every program of the label; the label passes.
run("build of the umbrella" ${CMAKE_COMMAND} --build "${WORK}" --target tests_platform)
run("the label's tests" ${CMAKE_COMMAND} -E chdir "${WORK}" ${CTEST} -L "^platform$")
foreach(test First.Passes Second.Passes first_tests.built second_tests.built)
  if(NOT output MATCHES "${test}")
    fail("the label did not run ${test}:\n${output}")
  endif()
endforeach()

remove_work()
