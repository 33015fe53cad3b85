# How tests are registered: every ctest is named <area>.<name>, its area one of the
# folders it lives in (tests/e2e/desktop: e2e; tests/support/recording: recording), and
# labelled with what it needs and what it judges:
#   unit     no display, no server: seconds
#   window   the window on Qt's offscreen platform
#   server   starts a display or a server of its own (Xvfb, Weston, PulseAudio,
#            PipeWire, an accessibility bus): `ctest -LE server` needs nothing but the build
#   sound    plays through a private sound server
#   e2e      the real program or sound service end to end
#   timing   judges sound to the sample: runs alone (RUN_SERIAL), in the release build
#   pipewire plays through PipeWire
#   memory   judges the program's resident memory: in the release build, whose allocator
#            is the user's (the sanitizers' keeps freed memory in quarantine)
#   package, format, fuzz
# Which build runs which labels is said once, in CMakePresets.json's test presets.
# Each label L also names a target, checks_L, that builds what its tests run, so that a
# build that runs only some labels compiles only what they need.
# Included once, from the top-level CMakeLists.txt; quimbel_gtests needs
# find_package(GTest) and include(GoogleTest).

# Test headers are not precompiled. With GCC 12 and -g, loading a precompiled gtest.h
# (100 MB) cost a test file as much CPU as parsing it, and made GCC report false
# -Warray-bounds findings in the standard library. Qt Widgets + Qt Test come to 270 MB.

# Fails unless AREA names one of the folders of the calling CMakeLists.txt.
function(quimbel_check_area area)
  file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" ";" folders "${where}")
  if(where AND NOT area IN_LIST folders)
    message(FATAL_ERROR "test area '${area}' is none of the folders of ${where}")
  endif()
endfunction()

# Makes checks_<label> build TARGETS, for each of LABELS.
function(quimbel_checks_need labels)
  foreach(label IN LISTS labels)
    if(NOT TARGET checks_${label})
      add_custom_target(checks_${label})
    endif()
    if(ARGN)
      add_dependencies(checks_${label} ${ARGN})
    endif()
  endforeach()
endfunction()

# quimbel_test_code(TARGET): under the sanitizers TARGET, test code that computes little
# of its own, is compiled without optimising, while what it tests keeps its -O1.
# Instrumented, optimising a test file doubled its compile time and saved these
# targets next to nothing in running.
function(quimbel_test_code target)
  if(QUIMBEL_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# quimbel_gtests(TARGET AREA LABEL): each GoogleTest case of TARGET becomes the ctest
# AREA.Suite.Case (parameterised cases keep their generated name, without the value
# gtest appends), labelled LABEL. Under the sanitizers the cases run instead in
# quimbel_gtest_shards processes, the ctests AREA.TARGET_shard_N, gtest naming a
# failing case in the output: an instrumented process takes 0.12 s of CPU to start and
# end, its leak check included, which was more than most of these cases take to run.
set(quimbel_gtest_shards 8)
function(quimbel_gtests target area label)
  quimbel_check_area(${area})
  # GoogleTest's headers compiled once for every few files rather than once a file; in
  # small batches, so that the last of them does not keep one core busy alone.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 3)
  if(QUIMBEL_SANITIZE)
    math(EXPR last "${quimbel_gtest_shards} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${area}.${target}_shard_${shard} COMMAND ${target})
      set_tests_properties(${area}.${target}_shard_${shard} PROPERTIES LABELS ${label}
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${quimbel_gtest_shards};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    gtest_discover_tests(${target} TEST_PREFIX ${area}. NO_PRETTY_VALUES
      DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label})
  endif()
  quimbel_checks_need(${label} ${target})
endfunction()

# quimbel_test(NAME area.name LABELS label... [TIMEOUT seconds] [SERIAL]
#              [PROCESSORS cores] [ENVIRONMENT var=value...] [NEEDS target...]
#              COMMAND command args...)
# A test that is a program or script rather than GoogleTest cases. It needs the targets
# its command runs or names by $<TARGET_FILE:...>, and those given by NEEDS. A test labelled
# timing runs alone, as does one marked SERIAL: nothing beside it skews what it measures.
# PROCESSORS: the cores it keeps busy.
function(quimbel_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "SERIAL" "NAME;TIMEOUT;PROCESSORS"
                        "LABELS;ENVIRONMENT;NEEDS;COMMAND")
  if(NOT arg_NAME MATCHES "^([a-z0-9_]+)\\.[A-Za-z0-9_.]+$" OR NOT arg_LABELS)
    message(FATAL_ERROR "quimbel_test: name '${arg_NAME}' must read area.name and have LABELS")
  endif()
  quimbel_check_area(${CMAKE_MATCH_1})
  add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  string(REGEX MATCHALL "\\$<TARGET_FILE:[^>]+>" files "${arg_COMMAND}")
  list(TRANSFORM files REPLACE "\\$<TARGET_FILE:([^>]+)>" "\\1")
  list(GET arg_COMMAND 0 program)
  if(TARGET ${program})
    list(APPEND files ${program})
  endif()
  quimbel_checks_need("${arg_LABELS}" ${files} ${arg_NEEDS})
  set_tests_properties(${arg_NAME} PROPERTIES LABELS "${arg_LABELS}")
  if(arg_TIMEOUT)
    set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
  # Those that wait on a display or a server of their own for many seconds start first,
  # and the quick tests fill the cores beside them, rather than leave them to run last
  # (until ctest has timed a run of its own, it starts tests in the order they are
  # registered).
  if("server" IN_LIST arg_LABELS)
    set_tests_properties(${arg_NAME} PROPERTIES COST 100)
  endif()
  if(arg_SERIAL OR "timing" IN_LIST arg_LABELS)
    set_tests_properties(${arg_NAME} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(arg_PROCESSORS)
    set_tests_properties(${arg_NAME} PROPERTIES PROCESSORS ${arg_PROCESSORS})
  endif()
  if(arg_ENVIRONMENT)
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
endfunction()
