#!/usr/bin/env bash
# Builds the .NET binding (netstandard2.0 and net8.0, warnings as errors) and
# runs its suite against the bridge and the SDK test double of the native
# build tree: on the machine's .NET against the net8.0 build (dotnet test),
# and on Mono against the netstandard2.0 build.
#   scripts/test-dotnet.sh [dotnet] [mono]      (default: both)
#   ZEMLOGIN_BUILD_LINUX   the native tree (default build/)
#   ZEMLOGIN_DOTNET_SUITE_LIMIT  seconds a suite may run before it is stopped
#                          as hung (default 600; the suites take seconds)
# Each suite ends with a line "<suite>: N passed, M failed".
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
suites=("$@")
[ ${#suites[@]} -eq 0 ] && suites=(dotnet mono)
tree=${ZEMLOGIN_BUILD_LINUX:-$root/build}
tree=$(cd "$tree" && pwd)
for lib in libKelvara.so libquonzem.so; do
  [ -e "$tree/bin/$lib" ] || { echo "test-dotnet: no $tree/bin/$lib: build the native tree first" >&2; exit 1; }
done
# The suite finds the bridge and the double on the library path; the double's
# texts are UTF-8, the bridge's ANSI text under this locale.
export LD_LIBRARY_PATH=$tree/bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
export LC_ALL=C.UTF-8
tests=$root/bindings/dotnet/tests/ZemLogin.Tests.csproj
limit=${ZEMLOGIN_DOTNET_SUITE_LIMIT:-600}

dotnet build "$tests" -c Release -nologo -v quiet || exit 1
status=0
for suite in "${suites[@]}"; do
  log=$(mktemp)
  case $suite in
    dotnet)
      timeout -k 10 "$limit" dotnet test "$tests" -c Release -f net10.0 --no-build -nologo 2>&1 |
        grep -v '^\[tmv\]' | tee "$log"
      rc=${PIPESTATUS[0]}
      read -r failed passed < <(sed -nE 's/.*Failed: +([0-9]+), Passed: +([0-9]+),.*/\1 \2/p' "$log" | tail -n 1)
      label=.NET ;;
    mono)
      (cd "$root/build/dotnet/bin/ZemLogin.Tests/release_net472" && timeout -k 10 "$limit" mono ZemLogin.Tests.exe -noColor) 2>&1 |
        grep -v '^\[tmv\]' | tee "$log"
      rc=${PIPESTATUS[0]}
      read -r total errors failed < <(sed -nE 's/.*Total: ([0-9]+), Errors: ([0-9]+), Failed: ([0-9]+),.*/\1 \2 \3/p' "$log" | tail -n 1)
      failed=$(( ${failed:-0} + ${errors:-0} ))
      passed=$(( ${total:-0} - failed ))
      label=Mono ;;
    *) echo "test-dotnet: unknown suite '$suite' (dotnet, mono)" >&2; exit 2 ;;
  esac
  rm -f "$log"
  [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ] && echo "test-dotnet: the $label suite ran past ${limit}s and was stopped" >&2
  if [ -z "${passed:-}" ] || [ "${passed:-0}" -eq 0 ]; then
    echo "test-dotnet: the $label suite reported no result" >&2
    rc=1
  fi
  echo "$label: ${passed:-0} passed, ${failed:-0} failed"
  [ "$rc" -eq 0 ] || status=1
done
exit $status
