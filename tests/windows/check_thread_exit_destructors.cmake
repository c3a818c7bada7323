# Checks that no program or DLL of the Windows build registers a destructor for
# a thread_local object. In a MinGW module such an object lives in emutls
# storage, and at thread exit that storage can be freed before the destructor
# runs; the destructor then frees whatever the freed block holds by then, which
# corrupts the heap of the whole process. Such modules carry libstdc++'s
# __cxa_thread_atexit, so it is found in their symbol tables: a stripped
# binary's in the file of symbols beside it (cmake/ZemLoginDebugFiles.cmake),
# <file>.debug, which nm reads, or <name>.pdb, whose public symbols PDBUTIL
# (llvm-pdbutil) lists. A binary with no symbols anywhere fails the check.
#   cmake -DNM=... [-DPDBUTIL=...] "-DDIRS=dir;..." -P check_thread_exit_destructors.cmake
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
function(read_symbols out_var tool)
  execute_process(COMMAND "${tool}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE symbols
    ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " shown)
    message(FATAL_ERROR "${tool} ${shown} failed: ${err}")
  endif()
  set(${out_var} "${symbols}" PARENT_SCOPE)
endfunction()

foreach(binary IN LISTS binaries)
  read_symbols(symbols "${NM}" "${binary}")
  # i686 names carry one more leading underscore.
  set(definition "[\r\n][0-9a-f]+ T _*__cxa_thread_atexit[\r\n]")
  get_filename_component(dir "${binary}" DIRECTORY)
  get_filename_component(base "${binary}" NAME_WLE)
  if(symbols STREQUAL "" AND EXISTS "${binary}.debug")
    read_symbols(symbols "${NM}" "${binary}.debug")
  elseif(symbols STREQUAL "" AND EXISTS "${dir}/${base}.pdb")
    if(NOT PDBUTIL)
      message(FATAL_ERROR "${binary} has its symbols in ${base}.pdb, and no PDBUTIL was given")
    endif()
    read_symbols(symbols "${PDBUTIL}" dump -publics "${dir}/${base}.pdb")
    set(definition "S_PUB32 [^\r\n]*`__cxa_thread_atexit`[\r\n]+ +flags = function")
  endif()
  if(symbols STREQUAL "")
    list(APPEND failures "${binary}: no symbols to look in, neither its own nor a file's beside it")
  elseif(symbols MATCHES "${definition}")
    list(APPEND failures "${binary}")
  endif()
endforeach()
list(LENGTH binaries count)
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "thread_local objects with destructors (or no symbols) in:\n  ${text}")
endif()
message(STATUS "${count} binaries register no thread_local destructors")
