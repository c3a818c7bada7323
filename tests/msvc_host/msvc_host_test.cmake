# Registers windows.msvc_host in a Windows build (included by tests/windows):
# this build tree installed, and the Microsoft-ABI host of this folder built
# against the package with clang and lld-link and run under Wine
# (run_msvc_host.cmake). scripts/package.sh runs the same against the release
# archives.
find_program(ZEMLOGIN_MSVC_CLANG NAMES clang clang-19 clang-18 clang-17 clang-16 clang-15 clang-14
  DOC "clang, which compiles the Microsoft-ABI host")
find_program(ZEMLOGIN_LLD_LINK NAMES lld-link lld-link-19 lld-link-18 lld-link-17 lld-link-16
  lld-link-15 lld-link-14 DOC "lld-link, which links the Microsoft-ABI host")
find_program(ZEMLOGIN_LLVM_DLLTOOL
  NAMES llvm-dlltool llvm-dlltool-19 llvm-dlltool-18 llvm-dlltool-17 llvm-dlltool-16
        llvm-dlltool-15 llvm-dlltool-14
  DOC "llvm-dlltool, which makes the Microsoft-format import library Kelvara.lib")

set(_missing "")
foreach(tool ZEMLOGIN_MSVC_CLANG ZEMLOGIN_LLD_LINK ZEMLOGIN_LLVM_DLLTOOL)
  if(NOT ${tool})
    string(REGEX REPLACE "^ZEMLOGIN_(MSVC_)?" "" shown "${tool}")
    string(TOLOWER "${shown}" shown)
    string(REPLACE "_" "-" shown "${shown}")
    list(APPEND _missing "${shown}")
  endif()
endforeach()
if(_missing)
  # Registered all the same, so that the run says what it could not check.
  list(JOIN _missing ", " _missing)
  set(_reason "no ${_missing} (Debian packages clang, lld, llvm: scripts/install-deps.sh windows)")
  message(STATUS "windows.msvc_host skipped: ${_reason}")
  add_test(NAME windows.msvc_host
    COMMAND ${CMAKE_COMMAND} -E echo "windows.msvc_host skipped: ${_reason}")
  # CTest counts the test as skipped when its output says so.
  set_tests_properties(windows.msvc_host PROPERTIES
    LABELS "windows;msvc_host" SKIP_REGULAR_EXPRESSION "windows\\.msvc_host skipped")
  unset(_missing)
  unset(_reason)
  return()
endif()
unset(_missing)

# Earlier builds linked the host into the runtime folder, where the checks of
# every built binary would take a leftover copy for one of this build's.
file(REMOVE "${ZEMLOGIN_RUNTIME_DIR}/zemlogin_msvc_host.exe")

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_zemlogin_msvc_target x86_64-pc-windows-msvc)
else()
  set(_zemlogin_msvc_target i686-pc-windows-msvc)
endif()
add_test(NAME windows.msvc_host
  COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DCONFIG=$<CONFIG>
    -DMSVC_TARGET=${_zemlogin_msvc_target}
    -DWORK_DIR=${PROJECT_BINARY_DIR}/msvc-host-test
    -DSDK_DOUBLE=$<TARGET_FILE:quonzem_double>
    "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
    -DOBJDUMP=${CMAKE_OBJDUMP}
    -DGENERATOR=${CMAKE_GENERATOR}
    -DMAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
    -P ${CMAKE_CURRENT_LIST_DIR}/run_msvc_host.cmake)
set_tests_properties(windows.msvc_host PROPERTIES LABELS "windows;msvc_host" TIMEOUT 600)
unset(_zemlogin_msvc_target)
