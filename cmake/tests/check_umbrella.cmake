# cmake -DSUITE_CMAKE_DIR=<dir> -DCTEST=<ctest> -DWORK=<folder> -P check_umbrella.cmake
#
# Checks the suite's test helper on a small project of two test programs of
# the label "platform": a build that leaves the second program out makes
# `ctest -L platform` fail, naming the program; the label's umbrella target
# builds both, and the label then passes with the tests of both.
set(project "${CMAKE_CURRENT_LIST_DIR}/umbrella_project")
file(REMOVE_RECURSE "${WORK}")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 300)
  set(result "${result}" PARENT_SCOPE)
  set(output "${out}${err}" PARENT_SCOPE)
  if(NOT result EQUAL 0 AND NOT what STREQUAL "may fail")
    message(FATAL_ERROR "${what} failed (${result}):\n${out}${err}")
  endif()
endfunction()

run("configure" ${CMAKE_COMMAND} -S "${project}" -B "${WORK}" -G Ninja "-DSUITE_CMAKE_DIR=${SUITE_CMAKE_DIR}")

# Only the first program is built: the label must fail, naming the second.
run("build of the first program" ${CMAKE_COMMAND} --build "${WORK}" --target first_tests)
run("may fail" ${CMAKE_COMMAND} -E chdir "${WORK}" ${CTEST} -L "^platform$" --output-on-failure)
if(result EQUAL 0)
  message(FATAL_ERROR "the label passed although second_tests was not built:\n${output}")
endif()
# CMake wraps the message at a width that depends on the path's length.
string(REGEX REPLACE "[ \n]+" " " flat "${output}")
if(NOT flat MATCHES "second_tests was not built")
  message(FATAL_ERROR "the label failed without naming the missing program:\n${output}")
endif()

# The umbrella builds every program of the label; the label passes.
run("build of the umbrella" ${CMAKE_COMMAND} --build "${WORK}" --target tests_platform)
run("the label's tests" ${CMAKE_COMMAND} -E chdir "${WORK}" ${CTEST} -L "^platform$")
foreach(test First.Passes Second.Passes first_tests.built second_tests.built)
  if(NOT output MATCHES "${test}")
    message(FATAL_ERROR "the label did not run ${test}:\n${output}")
  endif()
endforeach()
