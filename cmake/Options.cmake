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
# About forty programs link the same static libraries; scripts/corv names a faster linker
# (mold, else lld) when one is installed.
set(CORV_LINKER "" CACHE STRING "Linker for -fuse-ld= (empty: the compiler's default)")
if(CORV_LINKER)
  add_link_options(-fuse-ld=${CORV_LINKER})
endif()
if(CORV_SANITIZE)
  # -O1 keeps the sanitized build quick to compile while still catching what -O2 would.
  target_compile_options(corv_options INTERFACE -O1 -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
  target_link_options(corv_options INTERFACE -fsanitize=address,undefined)
endif()
if(CORV_TSAN)
  target_compile_options(corv_options INTERFACE -O1 -fsanitize=thread -fno-omit-frame-pointer)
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
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
include(GoogleTest)
