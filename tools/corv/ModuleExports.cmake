# Writes the dynamic list that corv links with: the C++ symbols the web engine's module
# takes from outside, and the unique ones (an inline function's static, a template's
# static member) of which a program must hold one copy, so that the module binds to
# corv's platform layer (one engine factory, run loop and Process) and nothing else of
# corv's is exported. Inline code and tables the module holds itself need no sharing.
#   cmake -DNM=nm -DMODULE=corv-webengine.so -DOUT=corv-webengine.exports -P ModuleExports.cmake
execute_process(COMMAND ${NM} -D --without-symbol-versions ${MODULE} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${MODULE}")
endif()
string(REGEX MATCHALL "[ \t][Uu][ \t]+_Z[A-Za-z0-9_.$]*" symbols "${listing}")
list(TRANSFORM symbols REPLACE "^[ \t][Uu][ \t]+" "")
list(TRANSFORM symbols STRIP)
list(REMOVE_DUPLICATES symbols)
list(SORT symbols)
set(text "{\n")
foreach(symbol ${symbols})
  string(APPEND text "  \"${symbol}\";\n")
endforeach()
string(APPEND text "};\n")
file(WRITE ${OUT}.tmp "${text}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
