# Cross-compiles for 64-bit Windows with clang and lld on the runtime of
# mingw-w64's GCC, with PDBs for the modules that ship; tests run under Wine.
# The build of the win64 release (scripts/lib/windows-builds.sh).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZEMLOGIN_MINGW_TRIPLE x86_64-w64-mingw32)
set(ZEMLOGIN_MINGW_COMPILER clang)
include("${CMAKE_CURRENT_LIST_DIR}/MinGW-common.cmake")
