# Sourced by the scripts: the builds that the releases are made from.
#
#   release_toolchain TRIPLE   the toolchain file a Windows build is made with
#   release_tree PLATFORM      the build tree of linux, win32 or win64
#
# Each tree's bin/ holds the shipped binaries as the tests ran them: stripped,
# with their symbols beside them (Kelvara.pdb for 64-bit Windows, *.debug files
# linked by .gnu_debuglink for 32-bit Windows and Linux). The trees can be
# overridden with ZEMLOGIN_BUILD_LINUX, ZEMLOGIN_BUILD_WIN32, ZEMLOGIN_BUILD_WIN64.
# Expects $root, the repository's folder.

# CMakePresets.json names the same toolchain files (its windows-* presets).
# 64-bit Windows is built with clang and lld, which write PDBs. The 32-bit build
# stays with GCC: clang's DLLs for it abort on their first throw with the start
# files clang picks.
release_toolchain() {
  case $1 in
    x86_64-w64-mingw32) echo "$root/cmake/toolchains/x86_64-w64-mingw32-clang.cmake" ;;
    *) echo "$root/cmake/toolchains/$1.cmake" ;;
  esac
}

release_tree() {
  case $1 in
    linux) echo "${ZEMLOGIN_BUILD_LINUX:-$root/build}" ;;
    win32) echo "${ZEMLOGIN_BUILD_WIN32:-$root/build-win/i686-w64-mingw32/build}" ;;
    win64) echo "${ZEMLOGIN_BUILD_WIN64:-$root/build-win/x86_64-w64-mingw32/build}" ;;
    *) echo "release_tree: unknown platform '$1' (linux, win32, win64)" >&2; return 2 ;;
  esac
}
