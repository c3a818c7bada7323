# Runs crash_probe under Wine the way every test runs and checks that the crash
# shows as a failure with the access violation's code, not as success.
#   cmake -DPROGRAM=... -DEMULATOR=... -P check_crash_exit.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var PROGRAM EMULATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_crash_exit: ${var} not given")
  endif()
endforeach()

execute_process(COMMAND ${EMULATOR} ${PROGRAM}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT out MATCHES "crash_probe: started")
  message(FATAL_ERROR "crash_probe did not run (${rc}):\n${out}\n${err}")
endif()
# Exit codes reach Linux as their low byte: STATUS_ACCESS_VIOLATION 0xC0000005 gives 5.
if(NOT rc EQUAL 5)
  message(FATAL_ERROR "crash_probe crashed, but the run ended with '${rc}' instead of 5 "
                      "(STATUS_ACCESS_VIOLATION):\n${out}\n${err}")
endif()
