#!/usr/bin/env bash
# Cross-builds the Windows dependencies (JsonCpp from Debian's source package,
# GoogleTest/GMock from Debian's googletest sources) into build-win/TRIPLE/deps.
#   scripts/windows/build-deps.sh i686-w64-mingw32|x86_64-w64-mingw32
# Skips the work when the prefix already holds a build made from the same
# sources, toolchain and script.
set -euo pipefail

triple=${1:?usage: build-deps.sh i686-w64-mingw32|x86_64-w64-mingw32}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
toolchain="$root/cmake/toolchains/$triple.cmake"
[ -f "$toolchain" ] || { echo "build-deps: no toolchain file for '$triple'" >&2; exit 2; }

win="$root/build-win"
prefix="$win/$triple/deps"
work="$win/$triple/deps-build"
src="$win/src"
jobs=$(nproc)

# Fetches and unpacks Debian's JsonCpp source once for both triples.
jsoncpp_source() {
  local dir
  dir=$(find "$src" -maxdepth 1 -type d -name 'libjsoncpp-*' 2>/dev/null | sort | tail -n1)
  if [ -z "$dir" ]; then
    "$root/scripts/windows/enable-deb-src.sh" >&2
    mkdir -p "$src"
    (cd "$src" && apt-get source --download-only -qq libjsoncpp >/dev/null 2>&1 ||
       { echo "build-deps: apt-get source libjsoncpp failed" >&2; exit 1; })
    local dsc
    dsc=$(ls "$src"/libjsoncpp_*.dsc | sort | tail -n1)
    (cd "$src" && dpkg-source --no-check -x "$(basename "$dsc")" >/dev/null)
    dir=$(find "$src" -maxdepth 1 -type d -name 'libjsoncpp-*' | sort | tail -n1)
  fi
  echo "$dir"
}

jsoncpp_dir=$(jsoncpp_source)
[ -n "$jsoncpp_dir" ] && [ -f "$jsoncpp_dir/CMakeLists.txt" ] || { echo "build-deps: no JsonCpp source" >&2; exit 1; }
gtest_dir=/usr/src/googletest
[ -f "$gtest_dir/CMakeLists.txt" ] || { echo "build-deps: $gtest_dir missing (package googletest)" >&2; exit 1; }

fingerprint=$(
  {
    basename "$jsoncpp_dir"
    dpkg-query -W -f='${Version}\n' googletest "g++-mingw-w64-${triple%%-*}-posix" 2>/dev/null || true
    cat "$toolchain" "$root/cmake/toolchains/MinGW-common.cmake" "${BASH_SOURCE[0]}"
  } | sha256sum | cut -d' ' -f1
)
stamp="$prefix/.zemlogin-deps"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$fingerprint" ]; then
  echo "build-deps: $triple up to date"
  exit 0
fi

rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work"
log="$work/build.log"
common=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZEMLOGIN_WINDOWS_DEPS="$prefix"
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF)

step() {
  local name=$1; shift
  if ! "$@" >>"$log" 2>&1; then
    echo "build-deps: $name failed for $triple; last lines of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}

step "JsonCpp configure" cmake -S "$jsoncpp_dir" -B "$work/jsoncpp" "${common[@]}" \
  -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF \
  -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
  -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF -DJSONCPP_WITH_CMAKE_PACKAGE=ON
step "JsonCpp build" cmake --build "$work/jsoncpp" -j"$jobs"
step "JsonCpp install" cmake --install "$work/jsoncpp"

step "GoogleTest configure" cmake -S "$gtest_dir" -B "$work/googletest" "${common[@]}" \
  -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON
step "GoogleTest build" cmake --build "$work/googletest" -j"$jobs"
step "GoogleTest install" cmake --install "$work/googletest"

echo "$fingerprint" >"$stamp"
echo "build-deps: $triple built into $prefix"
