# Helpers that turn a folder into a library, a test suite or benchmarks.
# Sources are globbed so that work on separate files never touches build files.

# kelvo_add_library(<target> <dir>... [DEPS <libs>...])
# One static library from every .cpp below the given folders.
function(kelvo_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# kelvo_add_test_suite(<target> <dir> [SHARDS <n>] DEPS <libs>...)
# One GoogleTest executable from every .cpp below <dir>, registered with ctest as
# <n> shards that run in parallel (a process per test case would spend more time
# starting sanitizer runtimes than testing).
function(kelvo_add_test_suite target dir)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 4)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/sanitizer_options.cpp)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${target}/${shard} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${target}/${shard} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
