# Flags shared by every target of the project.
add_library(corv_options INTERFACE)
target_compile_options(corv_options INTERFACE -Wall -Wextra)
target_include_directories(corv_options INTERFACE ${PROJECT_SOURCE_DIR})
if(CORV_WERROR)
  target_compile_options(corv_options INTERFACE -Werror)
endif()
if(CORV_UNITY)
  # A batch includes its sources, so GCC takes a source's own types for a header's and
  # warns that they use its anonymous namespace. Inlining across a batch also leads
  # GCC 12's flow warnings to false reports inside the standard library's variant and
  # string code: "may be used uninitialized" is left to the file-by-file build and the
  # sanitizers, the others stay warnings, not errors.
  set(gcc_unity_flags -Wno-subobject-linkage -Wno-maybe-uninitialized -Wno-error=array-bounds
                      -Wno-error=stringop-overread)
  target_compile_options(corv_options INTERFACE "$<$<CXX_COMPILER_ID:GNU>:${gcc_unity_flags}>")
endif()
# Programs, not position-independent executables: a test program then starts without
# relocating its data at load time (most of a sanitized program's start-up). The one
# shared library of ours, the web engine's module, compiles its objects
# position-independent (POSITION_INDEPENDENT_CODE) and so keeps them so.
target_compile_options(corv_options INTERFACE $<$<NOT:$<BOOL:$<TARGET_PROPERTY:POSITION_INDEPENDENT_CODE>>>:-fno-pie>)
target_link_options(corv_options INTERFACE -no-pie)
# About forty programs link the same static libraries; scripts/corv names a faster linker
# (mold, else lld) when one is installed.
set(CORV_LINKER "" CACHE STRING "Linker for -fuse-ld= (empty: the compiler's default)")
if(CORV_LINKER)
  add_link_options(-fuse-ld=${CORV_LINKER})
endif()
# The sanitized builds compile at -O0: they are for finding faults, and -O1 costs half
# as much compile time again (and GCC's flow warnings report false overflows there).
set(CORV_SANITIZED_OPT -O0 CACHE STRING "Optimization of the sanitized builds")
set(CORV_SANITIZED OFF)
if(CORV_SANITIZE OR CORV_TSAN)
  set(CORV_SANITIZED ON)
endif()
if(CORV_SANITIZE)
  target_compile_options(corv_options INTERFACE ${CORV_SANITIZED_OPT} -fsanitize=address,undefined
                                                -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(corv_options INTERFACE -fsanitize=address,undefined)
endif()
if(CORV_TSAN)
  target_compile_options(corv_options INTERFACE ${CORV_SANITIZED_OPT} -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(corv_options INTERFACE -fsanitize=thread)
endif()
if(CORV_SANITIZE OR CORV_TSAN)
  # Their build type defines NDEBUG; the main-thread checks stay on all the same.
  target_compile_definitions(corv_options INTERFACE CORV_CHECK_MAIN_THREAD)
  # Line tables are all a sanitizer report needs; full debug information would be
  # most of these builds' compile and link time.
  target_compile_options(corv_options INTERFACE -g1)
endif()

# corv_layer(name DIR folder LINKS ...): one library per folder, sources globbed,
# so the link list is the only way one layer reaches another.
function(corv_layer name)
  cmake_parse_arguments(L "" "DIR" "LINKS;PRIVATE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${L_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC corv_options ${L_LINKS} PRIVATE ${L_PRIVATE})
  else()
    # A layer with headers only (or not written yet) still takes part in the link lists.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE corv_options ${L_LINKS})
  endif()
endfunction()

# corv_tests(name DIRS ... LINKS ...): one test executable per layer.
function(corv_tests name)
  cmake_parse_arguments(T "" "" "DIRS;LINKS" ${ARGN})
  set(srcs)
  foreach(d ${T_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE corv_options ${T_LINKS} GTest::gtest GTest::gmock)
  add_dependencies(${name} corv_resources)
  corv_add_gtests(${name} "${srcs}")
endfunction()

# Under a sanitizer, starting a test program costs more than most of its tests (the
# runtime maps its shadow memory and registers every global, and the leak check runs at
# exit), so a sanitized build runs each program as a few processes, each taking every
# N-th test (GoogleTest's sharding), one for about every six test sources, or as many
# as the caller names (the roads, each a whole launch, are worth a shard per source).
# Every test still runs; a failure is named in its shard's output. The plain build
# keeps one process per test, so `ctest -R` picks single tests there.
option(CORV_TEST_SHARDS "Run each test program as a few shards instead of one process per test"
       ${CORV_SANITIZED})
function(corv_add_gtests name srcs)
  if(NOT CORV_TEST_SHARDS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
    return()
  endif()
  list(FILTER srcs INCLUDE REGEX "Test\\.cpp$")
  list(LENGTH srcs files)
  if(ARGC GREATER 2)
    set(shards ${ARGV2})
  else()
    math(EXPR shards "(${files} + 5) / 6")
  endif()
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}.shard${i} COMMAND ${name})
    set_tests_properties(${name}.shard${i} PROPERTIES TIMEOUT 600
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()
include(GoogleTest)
