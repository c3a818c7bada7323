# Included by the scripts that build a host against a ZemLogin package
# (run_consumer_test.cmake, tests/msvc_host/run_msvc_host.cmake):
#
#   zemlogin_package_prefix(OUT_VAR)
#
# empties WORK_DIR and sets OUT_VAR to a prefix that holds the package: with
# BUILD_DIR, that build tree installed into WORK_DIR/prefix (configuration
# CONFIG); with ARCHIVE, the release archive unpacked into WORK_DIR/unpacked,
# whose one folder, named as the archive, is the prefix.
function(zemlogin_package_prefix out_var)
  file(REMOVE_RECURSE "${WORK_DIR}")
  file(MAKE_DIRECTORY "${WORK_DIR}")
  if(ARCHIVE)
    set(unpacked "${WORK_DIR}/unpacked")
    file(ARCHIVE_EXTRACT INPUT "${ARCHIVE}" DESTINATION "${unpacked}")
    get_filename_component(top "${ARCHIVE}" NAME)
    string(REGEX REPLACE "\\.(zip|tar\\.gz)$" "" top "${top}")
    file(GLOB entries RELATIVE "${unpacked}" "${unpacked}/*")
    if(NOT entries STREQUAL top)
      message(FATAL_ERROR "the archive should hold the one folder ${top}, holds: ${entries}")
    endif()
    set(${out_var} "${unpacked}/${top}" PARENT_SCOPE)
  elseif(BUILD_DIR)
    set(prefix "${WORK_DIR}/prefix")
    execute_process(
      COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" --config "${CONFIG}"
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "installing ${BUILD_DIR} failed (${rc}):\n${out}")
    endif()
    set(${out_var} "${prefix}" PARENT_SCOPE)
  else()
    message(FATAL_ERROR "BUILD_DIR or ARCHIVE not given")
  endif()
endfunction()
