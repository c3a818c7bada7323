#!/usr/bin/env bash
# Builds the Windows bridge with mingw-w64 for 32- and 64-bit and runs every
# test under Wine, each build in a fresh Wine prefix. Exits non-zero on any
# failure.
#   scripts/test-windows.sh [i686] [x86_64]     (default: both)
# Build trees: build-win/<triple>/{deps,build,wineprefix}.
# Every run again is counted and shown in the summary: a program Wine crashed
# after its closing line, one that crashed or failed before its first
# (scripts/windows/wine-run.sh), and a test CTest repeated after a time-out.
# More than ZEMLOGIN_WINE_MAX_RETRIES
# (default 3) in one build fail its stage; so does any program that crashed
# while running.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

arches=("$@")
[ ${#arches[@]} -eq 0 ] && arches=(i686 x86_64)

summary=()
failed=()
# shellcheck source=lib/stage.sh
. "$root/scripts/lib/stage.sh"
# shellcheck source=lib/release-builds.sh
. "$root/scripts/lib/release-builds.sh"
stage_width=34
stage_returns_failure=1

configure() {  # configure TRIPLE
  local tree="$root/build-win/$1/build" toolchain
  toolchain=$(release_toolchain "$1")
  # A tree configured with another toolchain file starts again: CMake keeps the
  # compilers it found first.
  if [ -f "$tree/CMakeCache.txt" ] &&
     ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$tree/CMakeCache.txt"; then
    rm -rf "$tree/CMakeCache.txt" "$tree/CMakeFiles"
  fi
  # CMakePresets.json holds the tree, its toolchain file and its options.
  cmake -S "$root" --preset "windows-${1%%-*}" >/dev/null
}

build() {  # build TRIPLE: quiet unless it fails
  local log="$root/build-win/$1/build.log"
  if ! cmake --build "$root/build-win/$1/build" -j"$jobs" >"$log" 2>&1; then
    grep -E 'error|Error' "$log" | head -n 40
    echo "(full log: $log)"
    return 1
  fi
}

max_retries=${ZEMLOGIN_WINE_MAX_RETRIES:-3}
retries=()
run_tests() {  # run_tests TRIPLE
  local prefix="$root/build-win/$1/wineprefix"
  local log="$root/build-win/$1/wine-retries.log" out="$root/build-win/$1/ctest.log"
  : >"$log"
  # Wine's default code page (1252) unless a test entry names another locale.
  # Now and then a Wine process hangs while it starts, before any of the test's
  # code runs; every test here takes seconds, so one that times out is run again.
  (cd "$root/build-win/$1/build" &&
     ZEMLOGIN_WINEPREFIX="$prefix" ZEMLOGIN_WINE_RETRY_LOG="$log" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
     ctest -j"$jobs" --output-on-failure --timeout 120 --repeat after-timeout:3) | tee "$out"
  local rc=${PIPESTATUS[0]}
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null
  local teardown startup crashes timeouts total
  teardown=$(grep -c '^teardown' "$log")
  startup=$(grep -c '^startup' "$log")
  crashes=$(grep -c '^crash' "$log")
  timeouts=$(grep -c '\*\*\*Timeout' "$out")
  total=$((teardown + startup + timeouts))
  retries+=("$(printf '%-8s %2s runs again: %s Wine crashes after the closing line, %s before any output, %s time-outs; %s crashes while running' \
    "$1" "$total" "$teardown" "$startup" "$timeouts" "$crashes")")
  if [ "$crashes" -gt 0 ]; then
    echo "A program crashed while running (not retried):"; grep '^crash' "$log"
    rc=1
  fi
  if [ "$total" -gt "$max_retries" ]; then
    echo "$total runs again, more than ZEMLOGIN_WINE_MAX_RETRIES=$max_retries:"; cat "$log"
    grep '\*\*\*Timeout' "$out"
    rc=1
  fi
  return $rc
}

stage "install (windows)" scripts/install-deps.sh windows || { printf '  %s\n' "${summary[@]}"; exit 1; }
stage "wine-run.sh retry rules" scripts/windows/test-wine-run.sh

for arch in "${arches[@]}"; do
  case "$arch" in
    i686|x86_64) triple=$arch-w64-mingw32 ;;
    *) echo "test-windows: unknown architecture '$arch' (i686, x86_64)" >&2; exit 2 ;;
  esac
  stage "$arch: dependencies" scripts/windows/build-deps.sh "$triple" || continue
  stage "$arch: configure" configure "$triple" || continue
  stage "$arch: build" build "$triple" || continue
  # A prefix made before 32-bit Wine was installed cannot run 32-bit programs.
  stage "$arch: fresh Wine prefix" scripts/windows/wine-prefix.sh "$root/build-win/$triple/wineprefix" || continue
  stage "$arch: tests under Wine" run_tests "$triple"
done

echo
echo "Windows stages:"
printf '  %s\n' "${summary[@]}"
if [ ${#retries[@]} -gt 0 ]; then
  echo "Runs again under Wine (at most $max_retries per build):"
  printf '  %s\n' "${retries[@]}"
fi
if [ ${#failed[@]} -ne 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "All Windows stages passed."
