# Compiler, linker and cache settings shared by every target.

# Source paths in diagnostics and __FILE__ are relative to the source root, so
# error reports read "core/os/memory.cpp" and a clone in another folder produces
# the same objects (and hits the same compiler cache).
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")
# The compiler cache rewrites include paths under the source root relative to
# the build folder (build/<preset>), which must map to the root as well.
add_compile_options("-ffile-prefix-map=../../=")
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# A unity batch includes each source file, so GCC takes test fixtures in a
# file's anonymous namespace for types of an included header and warns about
# every test derived from them; the warning says nothing about the code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

find_program(KELVO_CCACHE ccache)
if(KELVO_CCACHE)
  # Every compile also holds a machine-wide slot (tools/compile-slot.sh).
  set(_launcher "${PROJECT_SOURCE_DIR}/tools/compile-slot.sh" /usr/bin/env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_MAXSIZE=20G
      CCACHE_SLOPPINESS=pch_defines,time_macros ${KELVO_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" KELVO_HAVE_LLD)
if(KELVO_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(KELVO_SANITIZE)
  list(JOIN KELVO_SANITIZE "," _san)
  add_compile_options(-fsanitize=${_san} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${_san})
  if("undefined" IN_LIST KELVO_SANITIZE)
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()
