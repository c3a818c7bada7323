#!/usr/bin/env bash
# Cross-builds the Windows dependencies into build-win/TRIPLE/deps: JsonCpp and
# RE2 from Debian's source packages, GoogleTest/GMock from Debian's googletest
# sources. All static libraries with their CMake packages, built with the
# toolchain of the triple's release build (scripts/lib/release-builds.sh).
#   scripts/windows/build-deps.sh i686-w64-mingw32|x86_64-w64-mingw32
# Each library has its own stamp in the prefix: one is rebuilt only when its
# sources, the compiler, the toolchain files or the lines that build it change,
# and a run with every stamp current does nothing. Prints each build's time.
set -euo pipefail

triple=${1:?usage: build-deps.sh i686-w64-mingw32|x86_64-w64-mingw32}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../lib/release-builds.sh
. "$root/scripts/lib/release-builds.sh"
toolchain=$(release_toolchain "$triple")
[ -f "$toolchain" ] || { echo "build-deps: no toolchain file for '$triple'" >&2; exit 2; }

win="$root/build-win"
prefix="$win/$triple/deps"
work="$win/$triple/deps-build"
src="$win/src"
jobs=$(nproc)
mkdir -p "$prefix" "$work" "$src"
log="$work/build.log"
: >"$log"

# Fetches and unpacks a Debian source package once for both triples; prints
# the unpacked folder. Runs for both triples at once wait for each other.
debian_source() {  # debian_source SOURCE_PACKAGE
  local pkg=$1 dir dsc
  exec 9>"$src/.fetch.lock"
  flock 9
  dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-*" 2>/dev/null | sort | tail -n1)
  if [ -z "$dir" ] || [ ! -f "$dir/CMakeLists.txt" ]; then
    "$root/scripts/windows/enable-deb-src.sh" >&2
    (cd "$src" && apt-get source --download-only -qq "$pkg" >/dev/null 2>&1) ||
      { echo "build-deps: apt-get source $pkg failed" >&2; exit 1; }
    dsc=$(ls "$src/${pkg}"_*.dsc | sort | tail -n1)
    (cd "$src" && dpkg-source --no-check -x "$(basename "$dsc")" >/dev/null)
    dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-*" | sort | tail -n1)
  fi
  exec 9>&-
  [ -n "$dir" ] && [ -f "$dir/CMakeLists.txt" ] || { echo "build-deps: no $pkg source in $src" >&2; exit 1; }
  echo "$dir"
}

jsoncpp_dir=$(debian_source libjsoncpp)
re2_dir=$(debian_source re2)
gtest_dir=/usr/src/googletest
[ -f "$gtest_dir/CMakeLists.txt" ] || { echo "build-deps: $gtest_dir missing (package googletest)" >&2; exit 1; }
# What RE2's table generators need (Debian's build dependencies for them).
missing=()
for pkg in perl python3 python3-six unicode-data; do
  dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "build-deps: installing ${missing[*]} for RE2's tables" >&2
  sudo_() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
  sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null ||
    { echo "build-deps: apt-get install ${missing[*]} failed" >&2; exit 1; }
fi

# Thread-local storage as GCC makes it, for clang too (cmake/toolchains/MinGW-clang.cmake):
# RE2's std::call_once shares some with the GCC-built libstdc++.
common=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZEMLOGIN_WINDOWS_DEPS="$prefix"
        -DZEMLOGIN_MINGW_EMULATED_TLS=ON
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF)

step() {
  local name=$1; shift
  if ! "$@" >>"$log" 2>&1; then
    echo "build-deps: $name failed for $triple; last lines of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}

build_jsoncpp() {
  step "JsonCpp configure" cmake -S "$jsoncpp_dir" -B "$work/jsoncpp" "${common[@]}" \
    -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF \
    -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
    -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF -DJSONCPP_WITH_CMAKE_PACKAGE=ON
  step "JsonCpp build" cmake --build "$work/jsoncpp" -j"$jobs"
  step "JsonCpp install" cmake --install "$work/jsoncpp"
}

build_googletest() {
  step "GoogleTest configure" cmake -S "$gtest_dir" -B "$work/googletest" "${common[@]}" \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON
  step "GoogleTest build" cmake --build "$work/googletest" -j"$jobs"
  step "GoogleTest install" cmake --install "$work/googletest"
}

# The library alone: Debian's RE2 (before 2023) needs no Abseil, and its tests
# and benchmarks are not built. Debian's repacked sources leave out the
# generated Unicode and Perl class tables; they are made as Debian's own build
# makes them (REBUILD_TABLES): with Perl, and with Python from Debian's Unicode
# data (package unicode-data, which its patch reads from /usr/share/unicode).
re2_tables() {
  local table
  (cd "$re2_dir" && perl re2/make_perl_groups.pl >re2/perl_groups.cc.new &&
     mv re2/perl_groups.cc.new re2/perl_groups.cc) || return 1
  for table in casefold groups; do
    (cd "$re2_dir" && python3 "re2/make_unicode_$table.py" >"re2/unicode_$table.cc.new" &&
       mv "re2/unicode_$table.cc.new" "re2/unicode_$table.cc") || return 1
  done
}

build_re2() {
  step "RE2 tables" re2_tables
  step "RE2 configure" cmake -S "$re2_dir" -B "$work/re2" "${common[@]}" \
    -DRE2_BUILD_TESTING=OFF -DBUILD_TESTING=OFF -DUSEPCRE=OFF
  step "RE2 build" cmake --build "$work/re2" --target re2 -j"$jobs"
  step "RE2 install" cmake --install "$work/re2"
}

compiler=$(dpkg-query -W -f='${Version}\n' "g++-mingw-w64-${triple%%-*}-posix" clang lld 2>/dev/null || true)
toolchain_text=$(cat "$toolchain" "$root"/cmake/toolchains/MinGW-*.cmake)

# dependency NAME LABEL SOURCE_VERSION: builds NAME (build_NAME and its NAME_*
# helpers) unless its stamp is current.
dependency() {
  local name=$1 label=$2 version=$3 fingerprint stamp="$prefix/.zemlogin-deps-$1" start helpers
  mapfile -t helpers < <(compgen -A function "${name}_" || true)
  fingerprint=$(
    {
      echo "$version"; echo "$compiler"; echo "$toolchain_text"
      declare -p common; declare -f step "build_$name" "${helpers[@]}"
    } | sha256sum | cut -d' ' -f1
  )
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$fingerprint" ]; then
    echo "build-deps: $triple $label up to date"
    return 0
  fi
  start=$SECONDS
  rm -f "$stamp"
  local manifest="$work/$name/install_manifest.txt" earlier="$work/$name.installed"
  [ -f "$manifest" ] && cp "$manifest" "$earlier"
  rm -rf "${work:?}/$name"
  "build_$name"
  # A file an earlier build installed and this one did not goes too.
  if [ -f "$earlier" ]; then
    sort -u "$earlier" | comm -23 - <(sort -u "$manifest") | xargs -r -d '\n' rm -f
    rm -f "$earlier"
  fi
  echo "$fingerprint" >"$stamp"
  echo "build-deps: $triple $label ($version) built in $((SECONDS - start)) s with $jobs jobs"
}

# The single stamp of earlier versions of this script covered two libraries.
rm -f "$prefix/.zemlogin-deps"

dependency jsoncpp JsonCpp "$(basename "$jsoncpp_dir")"
dependency googletest GoogleTest "googletest $(dpkg-query -W -f='${Version}' googletest 2>/dev/null || true)"
dependency re2 RE2 "$(basename "$re2_dir"), unicode-data $(dpkg-query -W -f='${Version}' unicode-data)"
echo "build-deps: $triple dependencies in $prefix"
