# Registers windows.msvc_host in a Windows build (included by tests/windows):
# this build tree installed, and the Microsoft-ABI host of this folder built
# against the package with clang and lld-link and run under Wine
# (run_msvc_host.cmake). scripts/package.sh runs the same against the release
# archives.
include(${PROJECT_SOURCE_DIR}/tests/msvc_tools.cmake)
if(ZEMLOGIN_MSVC_TOOLS_MISSING)
  # Registered all the same, so that the run says what it could not check.
  zemlogin_msvc_skipped_test(windows.msvc_host)
  return()
endif()

# Earlier builds linked the host into the runtime folder, where the checks of
# every built binary would take a leftover copy for one of this build's.
file(REMOVE "${ZEMLOGIN_RUNTIME_DIR}/zemlogin_msvc_host.exe")

add_test(NAME windows.msvc_host
  COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DCONFIG=$<CONFIG>
    -DMSVC_TARGET=${ZEMLOGIN_MSVC_TARGET}
    -DWORK_DIR=${PROJECT_BINARY_DIR}/msvc-host-test
    -DSDK_DOUBLE=$<TARGET_FILE:quonzem_double>
    "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
    -DOBJDUMP=${CMAKE_OBJDUMP}
    -DGENERATOR=${CMAKE_GENERATOR}
    -DMAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
    -P ${CMAKE_CURRENT_LIST_DIR}/run_msvc_host.cmake)
set_tests_properties(windows.msvc_host PROPERTIES LABELS "windows;msvc_host" TIMEOUT 600)
