# The files the executables read at run time (the client's bundle files, the
# simulators' certificates and keys), copied into corv-resources/ of the build tree.
# The executables look for that directory upward from their own location
# (sim/harness/SimResources.h), so nothing on a compile line names the checkout and
# an executable moved together with corv-resources/ keeps working.
set(CORV_RESOURCE_DIR ${PROJECT_BINARY_DIR}/corv-resources)
file(GLOB_RECURSE corv_resource_files CONFIGURE_DEPENDS
  RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/resources/*
  ${PROJECT_SOURCE_DIR}/sim/harness/tls/*.pem
  ${PROJECT_SOURCE_DIR}/sim/cashier/keys/*.pem
  ${PROJECT_SOURCE_DIR}/sim/publisher/page/*)
set(corv_resource_outputs)
foreach(f ${corv_resource_files})
  add_custom_command(OUTPUT ${CORV_RESOURCE_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${f} ${CORV_RESOURCE_DIR}/${f}
    DEPENDS ${PROJECT_SOURCE_DIR}/${f}
    VERBATIM)
  list(APPEND corv_resource_outputs ${CORV_RESOURCE_DIR}/${f})
endforeach()
add_custom_target(corv_resources ALL DEPENDS ${corv_resource_outputs})
