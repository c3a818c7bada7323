# Compiler part of a mingw-w64 toolchain file that builds with Debian's clang
# and lld, against the headers and libraries of Debian's mingw-w64 GCC (POSIX
# thread model): the same C++ runtime as the GCC build, so modules behave alike,
# with debug information that Microsoft's debuggers read (CodeView; the modules
# that ship are linked with a PDB, cmake/ZemLoginDebugFiles.cmake). Included by
# MinGW-common.cmake; expects ZEMLOGIN_MINGW_TRIPLE.
include(${CMAKE_CURRENT_LIST_DIR}/../ZemLoginLlvmNames.cmake)
zemlogin_llvm_names(_zemlogin_names clang)
find_program(CMAKE_C_COMPILER NAMES ${_zemlogin_names} REQUIRED)
zemlogin_llvm_names(_zemlogin_names clang++)
find_program(CMAKE_CXX_COMPILER NAMES ${_zemlogin_names} REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${ZEMLOGIN_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${ZEMLOGIN_MINGW_TRIPLE})
find_program(CMAKE_RC_COMPILER NAMES ${ZEMLOGIN_MINGW_TRIPLE}-windres REQUIRED)
# The binary readers of mingw-w64's binutils, as with GCC: the tests read their output.
find_program(CMAKE_OBJDUMP NAMES ${ZEMLOGIN_MINGW_TRIPLE}-objdump REQUIRED)
find_program(CMAKE_NM NAMES ${ZEMLOGIN_MINGW_TRIPLE}-nm REQUIRED)

# The GCC runtime's folder (libgcc.a, libstdc++.a) and its libstdc++ headers,
# asked of that GCC, which clang does not find by itself under Debian's paths.
find_program(ZEMLOGIN_MINGW_GCC NAMES ${ZEMLOGIN_MINGW_TRIPLE}-g++-posix REQUIRED)
execute_process(COMMAND "${ZEMLOGIN_MINGW_GCC}" -print-libgcc-file-name
  OUTPUT_VARIABLE _zemlogin_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(_zemlogin_gcc_dir "${_zemlogin_libgcc}" DIRECTORY)
set(_zemlogin_cxx_include "${_zemlogin_gcc_dir}/include/c++")
if(NOT EXISTS "${_zemlogin_cxx_include}/${ZEMLOGIN_MINGW_TRIPLE}/bits/c++config.h")
  message(FATAL_ERROR "no libstdc++ headers of ${ZEMLOGIN_MINGW_GCC} in ${_zemlogin_cxx_include}")
endif()

# Compiling: the mingw-w64 headers only (no header of the build machine), and
# that GCC's libstdc++.
set(CMAKE_SYSROOT_COMPILE "/usr/${ZEMLOGIN_MINGW_TRIPLE}")
set(CMAKE_SYSROOT_LINK "/usr/${ZEMLOGIN_MINGW_TRIPLE}")
# Thread-local variables are the system's own (native TLS), where GCC makes
# emutls ones: clang's CodeView for an emutls variable names a symbol that does
# not exist, and the link fails. Inline code of libstdc++ that shares
# thread-local state with the GCC-built runtime (std::call_once) therefore does
# not link either, and is not used here. The libraries built without debug
# information by scripts/windows/build-deps.sh use it (RE2), and are compiled
# with ZEMLOGIN_MINGW_EMULATED_TLS, as GCC would.
set(_zemlogin_tls "")
if(ZEMLOGIN_MINGW_EMULATED_TLS)
  set(_zemlogin_tls " -femulated-tls")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZEMLOGIN_MINGW_EMULATED_TLS)
# Set, not appended: CMake reads a toolchain file more than once. The compiling
# flags are marked so that link lines, which get them too, do not warn.
set(CMAKE_C_FLAGS_INIT
  "--start-no-unused-arguments -gcodeview${_zemlogin_tls} --end-no-unused-arguments")
string(CONCAT CMAKE_CXX_FLAGS_INIT "--start-no-unused-arguments -gcodeview${_zemlogin_tls}"
  " -stdlib++-isystem ${_zemlogin_cxx_include}"
  " -stdlib++-isystem ${_zemlogin_cxx_include}/${ZEMLOGIN_MINGW_TRIPLE}"
  " -stdlib++-isystem ${_zemlogin_cxx_include}/backward --end-no-unused-arguments")
# Linking with lld, that GCC's runtime libraries and winpthread, which libstdc++
# of the POSIX thread model needs (GCC's driver adds it by itself).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -pthread -L${_zemlogin_gcc_dir}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")
unset(_zemlogin_tls)
unset(_zemlogin_libgcc)
unset(_zemlogin_gcc_dir)
unset(_zemlogin_cxx_include)
