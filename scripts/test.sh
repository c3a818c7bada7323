#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite: native, the .NET
# binding on .NET and on Mono, under the sanitizers with bounded fuzzing, then
# the Windows builds under Wine, the NuGet package and a host of it. Exits
# non-zero on any failure.
#   ZEMLOGIN_QUICK=1 scripts/test.sh   native build and tests only
#   ZEMLOGIN_FUZZ_SECONDS=N            fuzzing time per target (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
quick=${ZEMLOGIN_QUICK:-0}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=()
summary=()

# shellcheck source=lib/stage.sh
. "$root/scripts/lib/stage.sh"
stage_width=28
stage_log=$log

native_build() {
  # The configurations are CMakePresets.json's, which an IDE opens as well.
  cmake -S "$root" --preset native >/dev/null &&
    cmake --build "$root/build" -j"$jobs"
}

native_tests() {
  # A fixed locale, so text the tests expect survives the active code page.
  (cd "$root/build" && LC_ALL=C.UTF-8 ctest -j"$jobs" --output-on-failure --timeout 300)
}

if [ "$quick" = 1 ]; then
  stage "install (native)" scripts/install-deps.sh native bench
else
  stage "install" scripts/install-deps.sh
fi
stage "format" scripts/check-format.sh
stage "native build" native_build
[ ${#failed[@]} -eq 0 ] && stage "native tests" native_tests
# The API reference, failing on any undocumented public name.
stage "api reference" scripts/docs.sh "$root/build/api"

if [ "$quick" != 1 ]; then
  # Against the native tree's bridge and SDK test double.
  stage ".NET binding (.NET, Mono)" scripts/test-dotnet.sh
  # Each C, C++ and C# example of the READMEs and the guide, as printed.
  stage "documentation examples" scripts/test-doc-examples.sh
  stage "sanitizers and fuzzing" env ZEMLOGIN_SANITIZE_INSTALL=0 scripts/test-sanitizers.sh
  stage "windows (i686, x86_64)" scripts/test-windows.sh
  # The bridges of all three trees in one package; its assembly goes into the archives too.
  stage "NuGet package" scripts/pack-dotnet.sh
  stage "NuGet consumer and publish" scripts/test-dotnet-consumer.sh
  # .NET Framework 4.8 hosts of the package, PackageReference and packages.config, on Mono.
  stage ".NET Framework consumer" scripts/test-dotnet-framework-consumer.sh
  # The binding's suite and a WinForms host, published for win-x64 and win-x86, under Wine.
  stage ".NET suite under Wine" scripts/test-dotnet-windows.sh
  stage "WinForms host under Wine" scripts/test-winforms-host.sh
  # From the build trees above: each archive unpacked, a host built and run against it.
  stage "release archives" env ZEMLOGIN_DIST_DIR="$root/build/dist" scripts/package.sh --check
fi

# Every CTest run above closed with "N% tests passed, F tests failed out of T",
# and each .NET suite, the WinForms host and the examples with "<suite>: N passed, F failed".
read -r total bad < <(grep -aoE 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" |
  awk '{bad += $3; total += $8} END {print total + 0, bad + 0}')
read -r dotnet_passed dotnet_bad < <(
  sed -nE 's/^(\.NET|\.NET on win-x(64|86)|Mono|documentation examples|WinForms host under Wine \(win-x(64|86)\)): ([0-9]+) passed, ([0-9]+) failed$/\4 \5/p' "$log" |
  awk '{passed += $1; bad += $2} END {print passed + 0, bad + 0}')
total=$((total + dotnet_passed + dotnet_bad))
bad=$((bad + dotnet_bad))

echo
echo "Stages:"
printf '  %s\n' "${summary[@]}"
[ ${#failed[@]} -ne 0 ] && echo "FAILED stages: ${failed[*]}"
echo "Tests: $((total - bad)) passed, $bad failed"
[ ${#failed[@]} -eq 0 ]
