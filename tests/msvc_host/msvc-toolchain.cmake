# clang and lld-link for the Microsoft ABI, with nothing of MinGW and neither a
# C runtime nor a Windows SDK: programs built with it bring the little they
# need (tests/msvc_host). Expects ZEMLOGIN_MSVC_TARGET, x86_64-pc-windows-msvc
# or i686-pc-windows-msvc.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 10)
if(ZEMLOGIN_MSVC_TARGET MATCHES "^x86_64-")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
elseif(ZEMLOGIN_MSVC_TARGET MATCHES "^i686-")
  set(CMAKE_SYSTEM_PROCESSOR X86)
else()
  message(FATAL_ERROR "msvc-toolchain: ZEMLOGIN_MSVC_TARGET '${ZEMLOGIN_MSVC_TARGET}' is "
                      "neither x86_64-pc-windows-msvc nor i686-pc-windows-msvc")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZEMLOGIN_MSVC_TARGET)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ZemLoginLlvmNames.cmake)
zemlogin_llvm_names(_zemlogin_names clang)
find_program(CMAKE_C_COMPILER NAMES ${_zemlogin_names} REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${ZEMLOGIN_MSVC_TARGET})
zemlogin_llvm_names(_zemlogin_names llvm-ar)
find_program(CMAKE_AR NAMES ${_zemlogin_names} REQUIRED)
# With nothing to link against, CMake's checks compile only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# Nothing of the build machine: no system include folder, no library search.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
