# Builds the Microsoft-ABI host (this folder's project) against a ZemLogin
# package, checks how it was built, then runs it under Wine:
#  - the package handed it Kelvara.lib to link;
#  - it was compiled from host*.c with its own headers, the event lines and
#    recording handlers it shares with the other C host, headers from the
#    package's zemlogin/, the SDK double's control header and the compiler's own
#    freestanding headers only;
#  - it imports Kelvara.dll, quonzem.dll and kernel32.dll only, the bridge's
#    functions under their plain names;
#  - run beside the package's Kelvara.dll and the SDK double, every one of its
#    checks passes.
#   cmake -DBUILD_DIR=... | -DARCHIVE=zemlogin-<version>-win32.zip|-win64.zip
#         -DMSVC_TARGET=x86_64-pc-windows-msvc|i686-pc-windows-msvc
#         -DWORK_DIR=... -DSDK_DOUBLE=.../quonzem.dll -DEMULATOR=... -DOBJDUMP=...
#         [-DGENERATOR=...] [-DMAKE_PROGRAM=...] [-DCONFIG=...] -P run_msvc_host.cmake
# BUILD_DIR: that Windows build tree installed into a fresh prefix; ARCHIVE: the
# release archive unpacked into an empty folder.
cmake_minimum_required(VERSION 3.25)
foreach(var MSVC_TARGET WORK_DIR SDK_DOUBLE EMULATOR OBJDUMP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_msvc_host: ${var} not given")
  endif()
endforeach()
if(NOT CONFIG)
  set(CONFIG Release)
endif()
if(NOT GENERATOR)
  set(GENERATOR "Unix Makefiles")
endif()
set(source_dir "${CMAKE_CURRENT_LIST_DIR}")
get_filename_component(tests_dir "${source_dir}" DIRECTORY)

function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "msvc host: ${step} failed (${rc}):\n${out}")
  endif()
endfunction()

# ---- The package, and the host built against it ----------------------------------
include("${tests_dir}/consumer/package_prefix.cmake")
zemlogin_package_prefix(prefix)
file(GLOB config_file "${prefix}/*/cmake/ZemLogin/ZemLoginConfig.cmake")
if(NOT config_file)
  message(FATAL_ERROR "msvc host: no ZemLoginConfig.cmake in ${prefix}")
endif()
get_filename_component(config_dir "${config_file}" DIRECTORY)
set(build "${WORK_DIR}/build")
set(configure_args -S "${source_dir}" -B "${build}" -G "${GENERATOR}"
  "-DCMAKE_TOOLCHAIN_FILE=${source_dir}/msvc-toolchain.cmake" "-DZEMLOGIN_MSVC_TARGET=${MSVC_TARGET}"
  "-DCMAKE_BUILD_TYPE=${CONFIG}" "-DZemLogin_DIR=${config_dir}"
  "-DZEMLOGIN_SDK_DOUBLE_HEADERS=${tests_dir}")
if(MAKE_PROGRAM)
  list(APPEND configure_args "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
endif()
run(configure ${CMAKE_COMMAND} ${configure_args})
run(build ${CMAKE_COMMAND} --build "${build}" --config "${CONFIG}")

set(PROGRAM "${build}/zemlogin_msvc_host.exe")
get_filename_component(program_name "${PROGRAM}" NAME)
set(failures "")

# ---- What it linked ---------------------------------------------------------------
file(STRINGS "${build}/bridge-files.txt" bridge_files)
list(GET bridge_files 0 import_library)
list(GET bridge_files 1 bridge_dll)
get_filename_component(import_library_name "${import_library}" NAME)
if(NOT import_library_name STREQUAL "Kelvara.lib")
  list(APPEND failures "the package gave it ${import_library} to link, not Kelvara.lib")
endif()

# ---- What the compiler read ---------------------------------------------------
# The compiler's make rules, one per source: "host.c.obj: host.c \<newline> header ...".
file(GLOB_RECURSE depfiles "${build}/CMakeFiles/zemlogin_msvc_host.dir/*.c.obj.d")
if(NOT depfiles)
  message(FATAL_ERROR "msvc host: the compiler wrote no *.c.obj.d under ${build}")
endif()
set(files "")
foreach(depfile IN LISTS depfiles)
  file(READ "${depfile}" deps)
  string(REGEX REPLACE "\\\\\r?\n" " " deps "${deps}")
  string(REGEX REPLACE "^[^:]+:[ \t]*" "" deps "${deps}")
  string(STRIP "${deps}" deps)
  separate_arguments(these UNIX_COMMAND "${deps}")
  list(APPEND files ${these})
endforeach()
list(REMOVE_DUPLICATES files)
file(STRINGS "${build}/CMakeCache.txt" compiler REGEX "^CMAKE_C_COMPILER:")
string(REGEX REPLACE "^[^=]*=" "" compiler "${compiler}")
execute_process(COMMAND "${compiler}" --target=${MSVC_TARGET} -print-resource-dir
  OUTPUT_VARIABLE resource_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
set(allowed_dirs "")
foreach(dir "${prefix}/include/zemlogin" "${tests_dir}/sdk_double" "${resource_dir}/include")
  file(REAL_PATH "${dir}" dir)
  list(APPEND allowed_dirs "${dir}/")
endforeach()
file(REAL_PATH "${source_dir}" own_dir)
# What it shares with the other C host: plain C without a C runtime.
set(shared_files "")
foreach(name event_kinds.h event_line.h event_line.c event_recorders.h event_recorders.c)
  file(REAL_PATH "${tests_dir}/c_api/${name}" path)
  list(APPEND shared_files "${path}")
endforeach()
set(headers "")
foreach(file IN LISTS files)
  file(REAL_PATH "${file}" path)
  get_filename_component(folder "${path}" DIRECTORY)
  if(folder STREQUAL own_dir)
    continue()  # the host's own sources and header
  endif()
  set(inside FALSE)
  if(path IN_LIST shared_files)
    set(inside TRUE)
  endif()
  foreach(dir IN LISTS allowed_dirs)
    string(FIND "${path}" "${dir}" at)
    if(at EQUAL 0)
      set(inside TRUE)
    endif()
  endforeach()
  if(NOT inside)
    list(APPEND failures "the host was compiled with ${path}")
  endif()
  get_filename_component(name "${path}" NAME)
  list(APPEND headers "${name}")
endforeach()
foreach(needed zemlogin.h sdk_double.h)
  if(NOT needed IN_LIST headers)
    list(APPEND failures "the host was not compiled with ${needed}")
  endif()
endforeach()

# ---- What it imports ----------------------------------------------------------
execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE dump ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed: ${err}")
endif()
string(REGEX REPLACE "\r" "" dump "${dump}")
string(REGEX MATCHALL "DLL Name: [^\n]+" names "${dump}")
set(imported "")
foreach(entry IN LISTS names)
  string(REGEX REPLACE "^DLL Name: " "" dll "${entry}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" dll)
  list(APPEND imported "${dll}")
endforeach()
list(SORT imported)
if(NOT imported STREQUAL "kelvara.dll;kernel32.dll;quonzem.dll")
  list(JOIN imported ", " shown)
  list(APPEND failures "${program_name} imports ${shown}; expected Kelvara.dll, "
                       "kernel32.dll and quonzem.dll only")
endif()
# The functions taken from Kelvara.dll: "<vma> <hint> <name>" rows after its
# "DLL Name" line, up to the blank line.
string(FIND "${dump}" "DLL Name: Kelvara.dll" at)
set(bridge_functions "")
if(at GREATER_EQUAL 0)
  string(SUBSTRING "${dump}" ${at} -1 block)
  string(REGEX REPLACE "\n[ \t]*\n.*$" "" block "${block}")
  string(REGEX MATCHALL "\n[ \t]*[0-9a-fA-F]+[ \t]+[0-9]+[ \t]+[^ \t\n]+" rows "${block}")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^.*[ \t]([^ \t]+)$" "\\1" name "${row}")
    list(APPEND bridge_functions "${name}")
    if(NOT name MATCHES "^zemlogin_[a-z0-9_]+$")
      list(APPEND failures "${program_name} imports '${name}' from Kelvara.dll "
                           "(expected a plain zemlogin_ name)")
    endif()
  endforeach()
endif()
list(LENGTH bridge_functions bridge_count)
if(bridge_count EQUAL 0)
  list(APPEND failures "no functions imported from Kelvara.dll found in the objdump output")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${program_name} is not built as a Microsoft-ABI host should be:\n  ${text}")
endif()
list(JOIN headers ", " headers)
message(STATUS "${program_name}: compiled with ${headers} only; imports Kelvara.dll "
               "(${bridge_count} functions, plain names), quonzem.dll and kernel32.dll")

# ---- The run ------------------------------------------------------------------
# A deployment: the package's bridge beside the program, the double beside the bridge.
file(COPY "${bridge_dll}" "${SDK_DOUBLE}" DESTINATION "${build}")
execute_process(COMMAND ${EMULATOR} ${PROGRAM} WORKING_DIRECTORY "${build}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT err STREQUAL "")
  message("stderr:\n${err}")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${program_name} ended with ${rc}")
endif()
if(NOT out MATCHES "\n[0-9]+ checks, 0 failed")
  message(FATAL_ERROR "${program_name} did not report its checks as passed")
endif()
if(out MATCHES "(^|\n)FAIL ")
  message(FATAL_ERROR "${program_name} reported a failed check")
endif()
