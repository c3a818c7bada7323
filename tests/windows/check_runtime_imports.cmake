# Checks that the Windows build depends on nothing of the toolchain at run time:
#  - the bridge (Kelvara.dll) and the SDK double (quonzem.dll) import system
#    DLLs only, from a short list: the MinGW runtime is linked into each;
#  - every other program and DLL imports system DLLs and those two only;
#  - no MinGW runtime DLL (libgcc_s, libwinpthread, libstdc++) is imported by
#    anything, nor lies in any of the folders.
#   cmake -DOBJDUMP=... "-DDIRS=dir;..." -P check_runtime_imports.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var OBJDUMP DIRS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_runtime_imports: ${var} not given")
  endif()
endforeach()

# Lower case. What the bridge and the double may import: the Win32 API and
# Windows' own C runtime, nothing else.
set(core_allowed kernel32.dll msvcrt.dll)
list(JOIN core_allowed ", " core_allowed_text)
# What test programs and the demo may import besides: more of a clean Windows
# installation, and our two libraries.
set(allowed ${core_allowed} kelvara.dll quonzem.dll user32.dll advapi32.dll shell32.dll
            ole32.dll ws2_32.dll version.dll bcrypt.dll ntdll.dll)
# File names of the MinGW runtime DLLs, which nothing may need.
set(runtime_pattern "^(libgcc_s.*|libwinpthread.*|libstdc\\+\\+.*)\\.dll$")

set(binaries "")
foreach(dir IN LISTS DIRS)
  file(GLOB_RECURSE found "${dir}/*.exe" "${dir}/*.dll")
  list(APPEND binaries ${found})
endforeach()
list(REMOVE_DUPLICATES binaries)
if(NOT binaries)
  message(FATAL_ERROR "no programs or DLLs under ${DIRS}")
endif()

set(failures "")
set(core_seen "")
foreach(binary IN LISTS binaries)
  get_filename_component(name "${binary}" NAME)
  string(TOLOWER "${name}" lower_name)
  if(lower_name MATCHES "${runtime_pattern}")
    list(APPEND failures "the MinGW runtime DLL ${binary} lies beside the binaries")
    continue()
  endif()
  execute_process(COMMAND "${OBJDUMP}" -p "${binary}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE dump ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${binary} failed: ${err}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${dump}")
  set(core FALSE)
  if(lower_name STREQUAL "kelvara.dll" OR lower_name STREQUAL "quonzem.dll")
    set(core TRUE)
    set(core_imports "")
  endif()
  foreach(entry IN LISTS names)
    string(REGEX REPLACE "^DLL Name: " "" dll "${entry}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" lower)
    if(lower MATCHES "${runtime_pattern}")
      list(APPEND failures "${binary} imports the MinGW runtime DLL ${dll}")
    elseif(core)
      list(APPEND core_imports "${dll}")
      if(NOT lower IN_LIST core_allowed)
        list(APPEND failures "${binary} imports ${dll} (allowed: ${core_allowed_text})")
      endif()
    elseif(NOT lower IN_LIST allowed AND NOT lower MATCHES "^api-ms-win-")
      list(APPEND failures "${binary} imports ${dll}")
    endif()
  endforeach()
  if(core)
    list(JOIN core_imports ", " core_imports)
    get_filename_component(folder "${binary}" DIRECTORY)
    get_filename_component(folder "${folder}" NAME)
    list(APPEND core_seen "${name}: ${core_imports} (in ${folder}/)")
  endif()
endforeach()
# Both libraries were found and read.
foreach(needed Kelvara.dll quonzem.dll)
  set(found FALSE)
  foreach(line IN LISTS core_seen)
    if(line MATCHES "^${needed}:")
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    list(APPEND failures "no ${needed} under ${DIRS}")
  endif()
endforeach()

list(LENGTH binaries count)
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "run-time dependencies outside the system and the project:\n  ${text}")
endif()
foreach(line IN LISTS core_seen)
  message(STATUS "${line}")
endforeach()
message(STATUS "${count} binaries import only system DLLs, Kelvara.dll and quonzem.dll; "
               "no MinGW runtime DLL is imported or shipped")
