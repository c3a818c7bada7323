#!/usr/bin/env bash
# Makes the release archives with CPack from build trees that already exist,
# and with --check tests each one: unpacks it into an empty folder, builds the
# consumer project (tests/consumer) against it and runs it, under Wine for the
# Windows archives, once without an SDK and once with the archive's simulated
# SDK beside the bridge.
#   scripts/package.sh [--check] [linux] [win32] [win64]    (default: all three)
# Build trees (brought up to date first; an incremental build when they are):
#   ZEMLOGIN_BUILD_LINUX  default build                              (configured if missing)
#   ZEMLOGIN_BUILD_WIN32  default build-win/i686-w64-mingw32/build   (scripts/test-windows.sh makes it)
#   ZEMLOGIN_BUILD_WIN64  default build-win/x86_64-w64-mingw32/build
# Archives: $ZEMLOGIN_DIST_DIR (default dist/), named zemlogin-<version>-<platform>.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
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
  case $platform in
    linux) tree=${ZEMLOGIN_BUILD_LINUX:-$root/build}; triple= ;;
    win32) tree=${ZEMLOGIN_BUILD_WIN32:-$root/build-win/i686-w64-mingw32/build}; triple=i686-w64-mingw32 ;;
    win64) tree=${ZEMLOGIN_BUILD_WIN64:-$root/build-win/x86_64-w64-mingw32/build}; triple=x86_64-w64-mingw32 ;;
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
  if ! cpack --config "$tree/CPackConfig.cmake" -B "$scratch" >"$dist/cpack-$platform.log" 2>&1; then
    tail -n 20 "$dist/cpack-$platform.log"
    failed+=("$platform"); continue
  fi
  archive=$(find "$scratch" -maxdepth 1 -name "zemlogin-$version-*" \( -name '*.zip' -o -name '*.tar.gz' \) | head -n 1)
  if [ -z "$archive" ]; then
    echo "package: CPack made no archive for $platform (log: $dist/cpack-$platform.log)" >&2
    failed+=("$platform"); continue
  fi
  mv -f "$archive" "$dist/"
  archive="$dist/$(basename "$archive")"
  rm -rf "$scratch"
  echo "package: $archive"

  if [ "$check" = 1 ]; then
    args=(-DARCHIVE="$archive" -DSOURCE_DIR="$root/tests/consumer" -DWORK_DIR="$dist/check-$platform"
          "-DGENERATOR=Unix Makefiles" -DCONFIG=Release)
    if [ -n "$triple" ]; then
      args+=(-DTOOLCHAIN="$root/cmake/toolchains/$triple.cmake" -DEMULATOR="$root/scripts/windows/wine-run.sh")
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
    [ -n "$triple" ] && [ -n "${ZEMLOGIN_WINEPREFIX:-}" ] && WINEPREFIX=$ZEMLOGIN_WINEPREFIX wineserver -k 2>/dev/null
    unset ZEMLOGIN_WINEPREFIX
  fi
  printf 'package: %s took %ss\n' "$platform" $((SECONDS - start))
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "package: FAILED: ${failed[*]}" >&2
  exit 1
fi
