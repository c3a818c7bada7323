# Shared part of the mingw-w64 toolchain files: expects ZEMLOGIN_MINGW_TRIPLE, and
# ZEMLOGIN_MINGW_COMPILER clang for clang and lld on GCC's runtime (MinGW-clang.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 10)

if(ZEMLOGIN_MINGW_COMPILER STREQUAL "clang")
  include("${CMAKE_CURRENT_LIST_DIR}/MinGW-clang.cmake")
else()
  # The POSIX thread model: std::thread and std::mutex need it with this GCC.
  find_program(CMAKE_C_COMPILER NAMES ${ZEMLOGIN_MINGW_TRIPLE}-gcc-posix REQUIRED)
  find_program(CMAKE_CXX_COMPILER NAMES ${ZEMLOGIN_MINGW_TRIPLE}-g++-posix REQUIRED)
  find_program(CMAKE_RC_COMPILER NAMES ${ZEMLOGIN_MINGW_TRIPLE}-windres REQUIRED)
endif()

# Windows dependencies live in their own prefix (scripts/windows/build-deps.sh),
# never in the host's /usr. The default can be overridden on the command line.
get_filename_component(_zemlogin_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
if(NOT ZEMLOGIN_WINDOWS_DEPS)
  set(ZEMLOGIN_WINDOWS_DEPS "${_zemlogin_root}/build-win/${ZEMLOGIN_MINGW_TRIPLE}/deps")
endif()
# Try-compile projects re-read this file; hand them the same values.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZEMLOGIN_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH "${ZEMLOGIN_WINDOWS_DEPS}" "/usr/${ZEMLOGIN_MINGW_TRIPLE}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs and anything CMake runs on the target go through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "${_zemlogin_root}/scripts/windows/wine-run.sh")
unset(_zemlogin_root)
