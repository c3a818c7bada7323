# Cross-compiles for 32-bit Windows with mingw-w64; tests run under Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZEMLOGIN_MINGW_TRIPLE i686-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/MinGW-common.cmake")
