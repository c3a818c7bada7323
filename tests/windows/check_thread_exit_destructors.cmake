# Checks that no program or DLL of the Windows build registers a destructor for
# a thread_local object. In a MinGW module such an object lives in emutls
# storage, and at thread exit that storage can be freed before the destructor
# runs; the destructor then frees whatever the freed block holds by then, which
# corrupts the heap of the whole process. Such modules carry libstdc++'s
# __cxa_thread_atexit, so it is found in their symbol tables.
#   cmake -DNM=... "-DDIRS=dir;..." -P check_thread_exit_destructors.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var NM DIRS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_thread_exit_destructors: ${var} not given")
  endif()
endforeach()

set(binaries "")
foreach(dir IN LISTS DIRS)
  file(GLOB_RECURSE found "${dir}/*.exe" "${dir}/*.dll")
  list(APPEND binaries ${found})
endforeach()
if(NOT binaries)
  message(FATAL_ERROR "no programs or DLLs under ${DIRS}")
endif()
set(failures "")
foreach(binary IN LISTS binaries)
  execute_process(COMMAND "${NM}" "${binary}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE symbols ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} ${binary} failed: ${err}")
  endif()
  # i686 names carry one more leading underscore.
  if(symbols MATCHES "[\r\n][0-9a-f]+ T _*__cxa_thread_atexit[\r\n]")
    list(APPEND failures "${binary}")
  endif()
endforeach()
list(LENGTH binaries count)
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "thread_local objects with destructors in:\n  ${text}")
endif()
message(STATUS "${count} binaries register no thread_local destructors")
