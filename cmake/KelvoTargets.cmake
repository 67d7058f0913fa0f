# Helpers that turn a folder into a library, a test suite or benchmarks.
# Sources are globbed so that work on separate files never touches build files.

# Files per unity batch that a folder aims for (the unity build only).
set(KELVO_UNITY_FOLDER_BATCH 12 CACHE STRING "Source files per unity batch within one folder")

# _kelvo_unity_groups(<target> <sources>...)
# Puts the target's sources in unity batches that stay put as files come and
# go. Each folder gets its own batches, and a file's batch within its folder
# follows from a hash of its name alone, so adding, removing or renaming a
# file rebuilds one batch of its own folder and nothing else. A folder has a
# power of two of batches (about KELVO_UNITY_FOLDER_BATCH files each), so its
# files move between batches only when the folder doubles in size.
function(_kelvo_unity_groups target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  set(folders "")
  foreach(source IN LISTS ARGN)
    get_filename_component(folder ${source} DIRECTORY)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${folder}" key)
    list(APPEND folders ${key})
    list(APPEND _files_${key} ${source})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(key IN LISTS folders)
    list(LENGTH _files_${key} count)
    set(batches 1)
    set(room ${KELVO_UNITY_FOLDER_BATCH})
    while(room LESS count)
      math(EXPR batches "${batches} * 2")
      math(EXPR room "${room} * 2")
    endwhile()
    foreach(source IN LISTS _files_${key})
      get_filename_component(name ${source} NAME)
      string(MD5 digest "${name}")
      string(SUBSTRING ${digest} 0 8 digest)
      math(EXPR batch "0x${digest} % ${batches}")
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${key}_${batch})
    endforeach()
  endforeach()
endfunction()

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
  _kelvo_unity_groups(${target} ${sources})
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
  list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/sanitizer_options.cpp)
  add_executable(${target} ${sources})
  _kelvo_unity_groups(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # The tests' own code is compiled without optimisation: it compiles about
  # twice as fast, and the engine code it calls keeps the preset's level.
  target_compile_options(${target} PRIVATE -O0)
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${target}/${shard} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${target}/${shard} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
