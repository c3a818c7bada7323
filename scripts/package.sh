#!/usr/bin/env bash
# Makes the release archives with CPack from build trees that already exist,
# each with its symbols archive, and with --check tests each one: checks that
# its binaries are stripped and their symbols in the symbols archive
# (tests/release/check_symbols.cmake, which prints the sizes), unpacks it into
# an empty folder, builds the consumer project (tests/consumer) against it and
# runs it, under Wine for the Windows archives, once without an SDK and once
# with the archive's simulated SDK beside the bridge; a Windows archive also
# gets the Microsoft-ABI host (tests/msvc_host) built against it and run.
#   scripts/package.sh [--check] [linux] [win32] [win64]    (default: all three)
# Build trees (brought up to date first; an incremental build when they are;
# scripts/lib/release-builds.sh):
#   ZEMLOGIN_BUILD_LINUX  default build                              (configured if missing)
#   ZEMLOGIN_BUILD_WIN32  default build-win/i686-w64-mingw32/build   (scripts/test-windows.sh makes it)
#   ZEMLOGIN_BUILD_WIN64  default build-win/x86_64-w64-mingw32/build
# Archives: $ZEMLOGIN_DIST_DIR (default dist/), named zemlogin-<version>-<platform>
# and zemlogin-<version>-<platform>-symbols.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=lib/release-builds.sh
. "$root/scripts/lib/release-builds.sh"
jobs=$(nproc)
check=0
platforms=()
for arg in "$@"; do
  case "$arg" in
    --check) check=1 ;;
    linux|win32|win64) platforms+=("$arg") ;;
    *) echo "package: unknown argument '$arg' (--check, linux, win32, win64)" >&2; exit 2 ;;
  esac
done
[ ${#platforms[@]} -eq 0 ] && platforms=(linux win32 win64)
dist=${ZEMLOGIN_DIST_DIR:-$root/dist}
mkdir -p "$dist"
dist=$(cd "$dist" && pwd)
version=$(sed -nE 's/^project\(ZemLogin VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)

wine_prefix=${ZEMLOGIN_WINEPREFIX:-}
failed=()
for platform in "${platforms[@]}"; do
  start=$SECONDS
  tree=$(release_tree "$platform")
  case $platform in
    linux) triple= ;;
    win32) triple=i686-w64-mingw32 ;;
    win64) triple=x86_64-w64-mingw32 ;;
  esac
  echo "==> package $platform (from $tree)"
  if [ ! -f "$tree/CMakeCache.txt" ]; then
    if [ -n "$triple" ]; then
      echo "package: no build tree $tree; scripts/test-windows.sh makes it" >&2
      failed+=("$platform"); continue
    fi
    cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || { failed+=("$platform"); continue; }
  fi
  if ! cmake --build "$tree" -j"$jobs" >"$dist/build-$platform.log" 2>&1; then
    grep -E 'error|Error' "$dist/build-$platform.log" | head -n 20
    echo "package: building $tree failed (log: $dist/build-$platform.log)" >&2
    failed+=("$platform"); continue
  fi
  scratch="$dist/cpack-$platform"
  rm -rf "$scratch"
  : >"$dist/cpack-$platform.log"
  made=()
  for config in CPackConfig CPackSymbolsConfig; do
    if ! cpack --config "$tree/$config.cmake" -B "$scratch" >>"$dist/cpack-$platform.log" 2>&1; then
      tail -n 20 "$dist/cpack-$platform.log"
      break
    fi
    made+=("$config")
  done
  [ ${#made[@]} -eq 2 ] || { failed+=("$platform"); continue; }
  archive=$(find "$scratch" -maxdepth 1 -name "zemlogin-$version-*" ! -name '*-symbols.*' \( -name '*.zip' -o -name '*.tar.gz' \) | head -n 1)
  symbols=$(find "$scratch" -maxdepth 1 -name "zemlogin-$version-*-symbols.*" \( -name '*.zip' -o -name '*.tar.gz' \) | head -n 1)
  if [ -z "$archive" ] || [ -z "$symbols" ]; then
    echo "package: CPack made no archive or no symbols archive for $platform (log: $dist/cpack-$platform.log)" >&2
    failed+=("$platform"); continue
  fi
  mv -f "$archive" "$symbols" "$dist/"
  archive="$dist/$(basename "$archive")"
  symbols="$dist/$(basename "$symbols")"
  rm -rf "$scratch"
  echo "package: $archive"
  echo "package: $symbols"

  if [ "$check" = 1 ]; then
    if cmake -DARCHIVE="$archive" -DSYMBOLS_ARCHIVE="$symbols" -DWORK_DIR="$dist/symbols-$platform" \
         -P "$root/tests/release/check_symbols.cmake"; then
      echo "package: $platform binaries stripped, their symbols in $(basename "$symbols")"
    else
      failed+=("$platform")
    fi
    args=(-DARCHIVE="$archive" -DSOURCE_DIR="$root/tests/consumer" -DWORK_DIR="$dist/check-$platform"
          "-DGENERATOR=Unix Makefiles" -DCONFIG=Release)
    if [ -n "$triple" ]; then
      # The toolchain file a host project writes (the default compilers, the
      # win32 thread model on Debian), the archive on its root path.
      args+=(-DMINGW_TRIPLE="$triple" -DEMULATOR="$root/scripts/windows/wine-run.sh")
      # The prefix of the tree's own Wine runs, when test-windows.sh made one;
      # else the one given, else wine-run.sh's default.
      prefix=$(dirname "$tree")/wineprefix
      [ -d "$prefix" ] || prefix=$wine_prefix
      [ -n "$prefix" ] && export ZEMLOGIN_WINEPREFIX=$prefix
    else
      args+=(-DCXX_COMPILER="$(command -v c++)")
    fi
    if cmake "${args[@]}" -P "$root/tests/consumer/run_consumer_test.cmake"; then
      rm -rf "$dist/check-$platform"
      echo "package: $platform archive checked"
    else
      failed+=("$platform")
    fi
    if [ -n "$triple" ]; then
      # A host of Microsoft's ABI, through find_package, beside the tree's SDK double.
      if cmake -DARCHIVE="$archive" -DMSVC_TARGET="${triple%%-*}-pc-windows-msvc" \
           -DWORK_DIR="$dist/msvc-host-$platform" -DSDK_DOUBLE="$tree/bin/quonzem.dll" \
           -DEMULATOR="$root/scripts/windows/wine-run.sh" -DOBJDUMP="$triple-objdump" \
           -P "$root/tests/msvc_host/run_msvc_host.cmake" >"$dist/msvc-host-$platform.log" 2>&1; then
        rm -rf "$dist/msvc-host-$platform" "$dist/msvc-host-$platform.log"
        echo "package: $platform archive linked and run by a Microsoft-ABI host"
      else
        tail -n 30 "$dist/msvc-host-$platform.log"
        failed+=("$platform")
      fi
    fi
    [ -n "$triple" ] && [ -n "${ZEMLOGIN_WINEPREFIX:-}" ] && WINEPREFIX=$ZEMLOGIN_WINEPREFIX wineserver -k 2>/dev/null
    unset ZEMLOGIN_WINEPREFIX
  fi
  printf 'package: %s took %ss\n' "$platform" $((SECONDS - start))
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "package: FAILED: ${failed[*]}" >&2
  exit 1
fi
