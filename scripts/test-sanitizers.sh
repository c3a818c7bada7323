#!/usr/bin/env bash
# Builds with clang under the sanitizers and runs the native suites there:
#   build-asan  AddressSanitizer + LeakSanitizer + UndefinedBehaviorSanitizer, every test
#   build-tsan  ThreadSanitizer, every test of the library (the stress test among them)
#   build-fuzz  each libFuzzer target for a bounded time, after replaying its
#               saved regressions (scripts/fuzz.sh)
# Prints the time of each stage; exits non-zero on any finding.
#   ZEMLOGIN_FUZZ_SECONDS=60     fuzzing time per target
#   ZEMLOGIN_SANITIZE_TOOLS=1    also build and test the tools under ASan (0: skip them)
#   ZEMLOGIN_SANITIZE_INSTALL=1  install the clang packages first (0: skip)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
fuzz_seconds=${ZEMLOGIN_FUZZ_SECONDS:-60}
tools=$([ "${ZEMLOGIN_SANITIZE_TOOLS:-1}" = 1 ] && echo ON || echo OFF)
failed=()
summary=()

# shellcheck source=lib/stage.sh
. "$root/scripts/lib/stage.sh"
stage_width=24

# configure PRESET [CMAKE ARGS...]: CMakePresets.json holds the compilers and
# flags. Nothing of these builds ships: the binaries keep their symbols, which
# the sanitizers' reports and suppressions read.
configure() {
  local preset=$1; shift
  cmake -S "$root" --preset "$preset" "$@" >/dev/null
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan_suppressions.txt

asan_build() {
  configure asan -DZEMLOGIN_BUILD_TOOLS="$tools" &&
    cmake --build "$root/build-asan" -j"$jobs" >/dev/null
}
asan_tests() {
  (cd "$root/build-asan" && LC_ALL=C.UTF-8 ctest -j"$jobs" --output-on-failure --timeout 600)
}
tsan_build() {
  # The library and its suites; the demo tools are covered by the ASan build.
  configure tsan &&
    cmake --build "$root/build-tsan" -j"$jobs" >/dev/null
}
tsan_tests() {
  (cd "$root/build-tsan" && LC_ALL=C.UTF-8 ctest -j"$jobs" --output-on-failure --no-tests=error --timeout 600)
}

if [ "${ZEMLOGIN_SANITIZE_INSTALL:-1}" = 1 ]; then
  stage "install (sanitizers)" scripts/install-deps.sh native sanitizers
fi
stage "asan build" asan_build
[[ " ${failed[*]} " != *" asan build "* ]] && stage "asan tests" asan_tests
stage "tsan build" tsan_build
[[ " ${failed[*]} " != *" tsan build "* ]] && stage "tsan tests" tsan_tests
stage "fuzz (${fuzz_seconds}s/target)" scripts/fuzz.sh all "$fuzz_seconds"

echo
echo "Sanitizer stages:"
printf '  %s\n' "${summary[@]}"
if [ ${#failed[@]} -ne 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "All sanitizer stages passed."
