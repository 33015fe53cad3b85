# How tests are registered: every ctest is named <area>.<name> and labelled, so that
# `ctest -L unit` and `ctest -R '^ui\.'` pick out a quick loop. Included once, from the
# top-level CMakeLists.txt, after find_package(GTest).

# Test headers are not precompiled. With GCC 12 and -g, loading a precompiled gtest.h
# (100 MB) cost a test file as much CPU as parsing it, and made GCC report false
# -Warray-bounds findings in the standard library. Qt Widgets + Qt Test come to 270 MB.

# quimbel_gtests(TARGET AREA LABEL): each GoogleTest case of TARGET becomes the ctest
# AREA.Suite.Case (parameterised cases keep their generated name, without the value
# gtest appends), labelled LABEL.
function(quimbel_gtests target area label)
  # GoogleTest's headers compiled once for every few files rather than once a file; in
  # small batches, so that the last of them does not keep one core busy alone.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 3)
  gtest_discover_tests(${target} TEST_PREFIX ${area}. NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label})
endfunction()

# quimbel_test(NAME area.name LABELS label... [TIMEOUT seconds] [SERIAL]
#              [PROCESSORS cores] [ENVIRONMENT var=value...] COMMAND command args...)
# A test that is a program or script rather than GoogleTest cases. SERIAL keeps other
# tests from running beside it: for tests that measure sound timing to the sample.
# PROCESSORS: the cores it keeps busy, for a test that compiles.
function(quimbel_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "SERIAL" "NAME;TIMEOUT;PROCESSORS" "LABELS;ENVIRONMENT;COMMAND")
  if(NOT arg_NAME MATCHES "^[a-z0-9_]+\\.[A-Za-z0-9_.]+$" OR NOT arg_LABELS)
    message(FATAL_ERROR "quimbel_test: name '${arg_NAME}' must read area.name and have LABELS")
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES LABELS "${arg_LABELS}")
  if(arg_TIMEOUT)
    set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
  if(arg_SERIAL)
    set_tests_properties(${arg_NAME} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(arg_PROCESSORS)
    set_tests_properties(${arg_NAME} PROPERTIES PROCESSORS ${arg_PROCESSORS})
  endif()
  if(arg_ENVIRONMENT)
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
endfunction()
