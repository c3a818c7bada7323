# Checks that every program and DLL of the Windows build imports only system
# DLLs and the project's own: the MinGW runtime must be linked in statically.
#   cmake -DOBJDUMP=... -DBIN_DIR=... -P check_runtime_imports.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var OBJDUMP BIN_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_runtime_imports: ${var} not given")
  endif()
endforeach()

# Lower case; what a clean Windows installation has, plus our two libraries.
set(allowed kelvara.dll quonzem.dll kernel32.dll msvcrt.dll user32.dll advapi32.dll
            shell32.dll ole32.dll ws2_32.dll version.dll bcrypt.dll ntdll.dll)

file(GLOB_RECURSE binaries "${BIN_DIR}/*.exe" "${BIN_DIR}/*.dll")
if(NOT binaries)
  message(FATAL_ERROR "no programs or DLLs under ${BIN_DIR}")
endif()
set(failures "")
foreach(binary IN LISTS binaries)
  execute_process(COMMAND "${OBJDUMP}" -p "${binary}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE dump ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${binary} failed: ${err}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${dump}")
  foreach(entry IN LISTS names)
    string(REGEX REPLACE "^DLL Name: " "" dll "${entry}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" lower)
    if(NOT lower IN_LIST allowed AND NOT lower MATCHES "^api-ms-win-")
      file(RELATIVE_PATH shown "${BIN_DIR}" "${binary}")
      list(APPEND failures "${shown} imports ${dll}")
    endif()
  endforeach()
endforeach()
list(LENGTH binaries count)
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "imports outside the system and the project:\n  ${text}")
endif()
message(STATUS "${count} binaries import only system DLLs, Kelvara.dll and quonzem.dll")
