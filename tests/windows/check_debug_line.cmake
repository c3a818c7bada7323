# Runs debug_line_probe under Wine with the debug-string channel on and checks
# that the bridge wrote exactly one line "[tmv] <folder of Kelvara.dll>\quonzem.dll".
#   cmake -DPROGRAM=... -DEMULATOR=... -DDLL_DIR=... -P check_debug_line.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var PROGRAM EMULATOR DLL_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_debug_line: ${var} not given")
  endif()
endforeach()

# Wine's drive Z: is the Unix root, so that is the folder the bridge sees.
string(REPLACE "/" "\\" expected_dir "Z:${DLL_DIR}")
set(expected "[tmv] ${expected_dir}\\quonzem.dll")

# OutputDebugString shows on "warn:seh" in current Wine and on "debugstr" in
# older releases; everything else stays off so the line is easy to find.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "WINEDEBUG=-all,warn+seh,+debugstr" ${EMULATOR} ${PROGRAM}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "debug_line_probe failed (${rc}):\n${out}\n${err}")
endif()

# Wine quotes the text C-style: backslashes and quotes come escaped.
string(REGEX MATCHALL "OutputDebugString[AW]:? \"([^\"\\\\]|\\\\.)*\"" quoted "${err}")
set(lines "")
foreach(item IN LISTS quoted)
  string(REGEX REPLACE "^OutputDebugString[AW]:? \"(.*)\"$" "\\1" text "${item}")
  string(REPLACE "\\\\" "@ZEMLOGIN_BACKSLASH@" text "${text}")
  string(REPLACE "\\\"" "\"" text "${text}")
  string(REPLACE "@ZEMLOGIN_BACKSLASH@" "\\" text "${text}")
  list(APPEND lines "${text}")
endforeach()

set(tmv_lines "")
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[tmv\\] ")
    list(APPEND tmv_lines "${line}")
  endif()
endforeach()
list(LENGTH tmv_lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one [tmv] debug line, found ${count}:\n${tmv_lines}\nstderr:\n${err}")
endif()
if(NOT tmv_lines STREQUAL expected)
  message(FATAL_ERROR "debug line differs:\n  found:    ${tmv_lines}\n  expected: ${expected}")
endif()
message(STATUS "debug line: ${tmv_lines}")
