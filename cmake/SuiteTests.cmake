# Test programs of the suite.
#
#   suite_declare_test_labels(<label>...)
#   suite_test_program(<name> LABEL <label> [<label>...] SOURCES <file>...
#                      [RESOURCES <part>...] [LINKS <target>...] [GUI] [NO_PCH]
#                      [COST <seconds>])
#   suite_reuse_test_pch(<target>)
#   suite_unity_build(<target>)
#   suite_unity_skip(<target> <file>...)
#   suite_unity_layers(<target> LAYER <file>... [LAYER <file>...]...)
#
# Every test program carries the CTest label of its deliverable ("platform"
# for the platform layer), the first of its LABELs, and belongs to the
# umbrella target tests_<label>, which builds every program of that label.
# Further labels sort programs across deliverables: "tsan" marks those that
# scripts/test.sh builds (tests_tsan) and runs under ThreadSanitizer too. A
# folder whose every program runs there sets SUITE_FOLDER_TEST_LABELS, which
# its subfolders inherit, instead of naming the label at each program. The
# labels are declared once, at the top of the build, so an umbrella exists
# before any folder adds to it and a misspelt label stops the configuration.
#
# Besides the tests GoogleTest finds in it, each program gets a test
# "<name>.built" of its label that fails when the program was not built: a
# build that leaves a program out (a preset that builds only some umbrellas)
# makes its label fail instead of running fewer tests without a word.
#
# With SUITE_TEST_SHARDS (the ci and tsan presets) a program is registered
# as "<name>.shard<I>of<N>" tests instead of one test per case: each runs the
# program once with --suite_fork_shard=I/N, and the program runs the cases of
# that shard together in a child process forked after its start
# (platform/testmain/case_runner.h), so the cost of starting a program under
# the sanitizers and of the leak check is paid once per shard, while a case
# that fails there is judged by a run in a process of its own. A program gets
# one shard per SUITE_TEST_SOURCES_PER_SHARD of its sources, and a failing
# shard names its failed cases. COST is about the seconds one of its shards
# takes on a core under the slowest sanitizer, for a program of few sources
# and long cases (whole scans under the race detector): CTest starts the
# costliest tests first, which without the timings of an earlier run (a
# fresh build) it learns only from this, so that such a shard does not start
# last and run on alone while the other cores idle. (Splitting it into more
# shards costs more than it balances: each shard starts the program and its
# fixtures again.) The dev preset keeps one CTest test per case
# (`ctest -R <Suite.Case>`).
#
# GUI programs link the offscreen start of the window layer
# (platform/testmain): Qt runs offscreen on the main thread before the first
# test.
#
# The common headers of the tests (GoogleTest and the standard headers
# below) are precompiled once for all programs (target
# suite_test_pch) instead of once per program. GCC uses a precompiled header
# only for code compiled with the same position-independence settings; the
# programs that link the window layer get Qt's -fPIC, so every program and
# the precompiled header are compiled with -fPIC (valid in an executable
# too), and -Winvalid-pch makes a precompiled header that GCC would pass
# over fail the build instead of silently costing its compile time again.
#
# SUITE_TEST_COMPILE_OPTIONS are added to the sources of every test program
# and to their precompiled header. The ci and tsan presets compile the tests'
# own code at -O0 (optimising thousands of expanded assertions is most of a
# test source's compile time, and the work a test measures runs in the
# libraries, which keep -O1) and without debug information (-g0: the line
# tables of the expanded assertions cost a quarter of a test source's compile
# time at -O0; a sanitizer's report still names the test's functions, and
# gives file and line for every frame in the libraries, which keep -g1; the
# race detector's own check, which looks for its planted race's line, keeps
# them: suite_test_source_keeps_line_tables); the ci preset also leaves it
# out of UndefinedBehaviorSanitizer (-fno-sanitize=undefined): its checks around
# every expanded assertion cost about two fifths of the compile time of a
# test source, while the libraries under test, whose objects the test
# programs link, keep both sanitizers and the test programs still run under
# AddressSanitizer. The ci preset also leaves the tests' own globals out of
# AddressSanitizer (clang's -mllvm -asan-globals=0, gcc's
# --param=asan-globals=0): each instrumented global or string literal gets a
# redzone and a descriptor in writable data, megabytes per test program,
# which LeakSanitizer scans word by word at the end of every case's process;
# the libraries' globals keep their redzones. A gcc build given these options
# by hand also needs -Wno-error=array-bounds in the test sources: without
# UndefinedBehaviorSanitizer's instrumentation gcc 12 warns at -O1 of array
# bounds inside std::string's operator+ that no string passes.
#
# suite_unity_build(<target>) compiles the target's sources in batches of
# SUITE_UNITY_BATCH_SIZE (one compiler run parses the common headers and
# instantiates the common templates once per batch) when SUITE_UNITY_BUILD
# is on; every test program has it. suite_unity_skip(<target> <file>...)
# keeps the named sources (relative to the calling folder) out of the
# batches: a source whose internal names (anonymous namespace, static) are
# spelt as another source's of the target would clash with it, or silently
# become one overload set with it, in a batch.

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

# The header every test source may lean on, precompiled once for all programs.
# GoogleMock stays out: no test uses it, and every compiler run of a test
# program loads the whole precompiled header (GoogleMock makes it about a
# seventh larger and such a run up to 0.7 s of CPU slower under the ci
# preset); <cmath>, which only GoogleMock brought in, stays.
set(SUITE_TEST_PCH_HEADERS
  <gtest/gtest.h>
  <algorithm> <cmath> <cstdint> <cstring> <functional> <map> <memory> <string> <thread> <vector>)

# 16 sources a batch: a pair of batches of 8 compiled as one took a quarter
# less CPU time (the headers parsed, and their inline functions compiled
# under the sanitizers, once instead of twice).
if(NOT DEFINED SUITE_UNITY_BATCH_SIZE)
  set(SUITE_UNITY_BATCH_SIZE 16)
endif()

function(suite_unity_build target)
  if(SUITE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${SUITE_UNITY_BATCH_SIZE})
    # GCC takes a source included into a batch for a header, and a class of
    # it with a member of a type from its anonymous namespace for one that
    # every includer would define differently; in a batch that is not so.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# suite_test_source_keeps_line_tables(<target> <file>...) compiles the named
# test sources with line tables (-g1) where SUITE_TEST_COMPILE_OPTIONS leave
# them out: a test that reads a sanitizer's report for a line of its own
# source. Such a source is compiled alone, outside the unity batches and
# without the precompiled header (compiled without line tables, which GCC
# will not mix).
function(suite_test_source_keeps_line_tables target)
  if(NOT TARGET ${target})
    return()  # a test program of a build without tests
  endif()
  foreach(file IN LISTS ARGN)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_source_files_properties("${file}" TARGET_DIRECTORY ${target}
      PROPERTIES COMPILE_OPTIONS -g1 SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
endfunction()

function(suite_unity_skip target)
  if(NOT TARGET ${target})
    return()  # a test program of a build without tests
  endif()
  set(files "")
  foreach(file IN LISTS ARGN)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "suite_unity_skip(${target}): no source ${file}")
    endif()
    list(APPEND files "${file}")
  endforeach()
  set_source_files_properties(${files} TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# suite_unity_layers(<target> LAYER <file>... [LAYER <file>...]...) is for a
# target where many sources repeat one another's internal names: instead of
# compiling them one at a time, each LAYER's sources are batched among
# themselves (no two sources of one layer share an internal name), and the
# target's other sources form the first layer. scripts/unity_clashes.py
# --layers prints the call. A source added to the target after the call is
# compiled on its own.
function(suite_unity_layers target)
  if(NOT TARGET ${target} OR NOT SUITE_UNITY_BUILD)
    return()
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(layer_count 0)
  set(layered "")
  foreach(arg IN LISTS ARGN)
    if(arg STREQUAL "LAYER")
      math(EXPR layer_count "${layer_count} + 1")
      set(layer_${layer_count} "")
      continue()
    endif()
    if(layer_count EQUAL 0)
      message(FATAL_ERROR "suite_unity_layers(${target}): a file before the first LAYER")
    endif()
    get_filename_component(file "${arg}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "suite_unity_layers(${target}): no source ${file}")
    endif()
    list(APPEND layer_${layer_count} "${file}")
    list(APPEND layered "${file}")
  endforeach()
  set(layer_0 "")
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(c|cc|cpp|cxx)$" OR source MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(file "${source}" ABSOLUTE BASE_DIR "${source_dir}")
    if(NOT file IN_LIST layered)
      list(APPEND layer_0 "${file}")
    endif()
  endforeach()
  foreach(layer RANGE ${layer_count})
    set(index 0)
    foreach(file IN LISTS layer_${layer})
      math(EXPR batch "${index} / ${SUITE_UNITY_BATCH_SIZE}")
      set_source_files_properties("${file}" TARGET_DIRECTORY ${target}
        PROPERTIES UNITY_GROUP "layer${layer}_${batch}")
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# suite_reuse_test_pch(<target>) compiles the target's sources with the test
# programs' precompiled header (when SUITE_TEST_PCH is on), for the programs
# that the tests' compile options build beside them (the benchmarks' smoke
# runs): the standard headers are then parsed once for all of them.
function(suite_reuse_test_pch target)
  if(NOT SUITE_TEST_PCH)
    return()
  endif()
  _suite_test_pch_host()
  target_compile_options(${target} PRIVATE -fPIC -Winvalid-pch)
  target_precompile_headers(${target} REUSE_FROM suite_test_pch)
endfunction()

# The one precompiled header of the test programs (see above).
function(_suite_test_pch_host)
  if(TARGET suite_test_pch)
    return()
  endif()
  set(host "${CMAKE_BINARY_DIR}/suite_test_pch/suite_test_pch.cpp")
  file(CONFIGURE OUTPUT "${host}" CONTENT
"// Generated by the build: the target that owns the test programs' precompiled header.
")
  add_library(suite_test_pch OBJECT "${host}")
  target_link_libraries(suite_test_pch PRIVATE GTest::gmock GTest::gtest)
  target_compile_options(suite_test_pch PRIVATE -fPIC -Winvalid-pch ${SUITE_TEST_COMPILE_OPTIONS})
  target_precompile_headers(suite_test_pch PRIVATE ${SUITE_TEST_PCH_HEADERS})
endfunction()

# Since a shard's cases share one process, what a shard costs beyond its
# cases (the program's start, a fork, the leak check at the end: about a
# second under the sanitizers) is paid per shard: six sources a shard keep
# enough shards for eight cores while paying it half as often as three did.
set(SUITE_TEST_SOURCES_PER_SHARD 6)
# Seconds a shard may take as a whole; each case has SUITE_CASE_TIMEOUT.
set(SUITE_TEST_SHARD_TIMEOUT 3000)

function(_suite_test_shards name labels cost)
  list(LENGTH ARGN sources)
  math(EXPR count "(${sources} + ${SUITE_TEST_SOURCES_PER_SHARD} - 1) / ${SUITE_TEST_SOURCES_PER_SHARD}")
  if(count LESS 1)
    set(count 1)
  endif()
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}.shard${index}of${count}
      COMMAND ${name} --suite_fork_shard=${index}/${count})
    set_tests_properties(${name}.shard${index}of${count} PROPERTIES
      LABELS "${labels}" TIMEOUT ${SUITE_TEST_SHARD_TIMEOUT})
    if(cost)
      set_tests_properties(${name}.shard${index}of${count} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

function(suite_test_program name)
  cmake_parse_arguments(A "GUI;NO_PCH" "COST" "LABEL;SOURCES;RESOURCES;LINKS" ${ARGN})
  if(NOT A_LABEL)
    message(FATAL_ERROR "suite_test_program(${name}): LABEL is required")
  endif()
  set(labels ${A_LABEL} ${SUITE_FOLDER_TEST_LABELS})
  list(REMOVE_DUPLICATES labels)
  foreach(label IN LISTS labels)
    if(NOT label IN_LIST SUITE_TEST_LABELS)
      message(FATAL_ERROR "suite_test_program(${name}): label '${label}' is not declared "
                          "(suite_declare_test_labels in the top CMakeLists.txt)")
    endif()
  endforeach()

  add_executable(${name} ${A_SOURCES})
  if(A_RESOURCES)
    suite_add_resources(${name} ${name} ${A_RESOURCES})
  endif()
  set(main suite_test_main)
  if(A_GUI)
    set(main suite_gui_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LINKS} ${main} GTest::gmock GTest::gtest)
  target_compile_options(${name} PRIVATE ${SUITE_TEST_COMPILE_OPTIONS})
  if(NOT A_NO_PCH)
    suite_reuse_test_pch(${name})
  endif()
  suite_unity_build(${name})
  foreach(label IN LISTS labels)
    add_dependencies(tests_${label} ${name})
  endforeach()

  if(SUITE_TEST_SHARDS)
    _suite_test_shards(${name} "${labels}" "${A_COST}" ${A_SOURCES})
  else()
    list(GET labels 0 first)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      PROPERTIES LABELS ${first})
    # A list cannot pass through PROPERTIES: every label is set once the
    # tests are found, by a script run after the discovery's own.
    list(LENGTH labels count)
    if(count GREATER 1)
      set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
      file(CONFIGURE OUTPUT "${script}" CONTENT [=[
if(@name@_TESTS)
  set_tests_properties(${@name@_TESTS} PROPERTIES LABELS "@labels@")
endif()
]=] @ONLY)
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
    endif()
  endif()
  add_test(NAME ${name}.built
    COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:${name}>" -P "${SUITE_CMAKE_DIR}/CheckBuilt.cmake")
  set_tests_properties(${name}.built PROPERTIES LABELS "${labels}")
endfunction()
