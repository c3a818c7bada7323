#!/usr/bin/env bash
# The ZemLogin package in .NET Framework 4.8 hosts, built on this machine
# against the reference assemblies of Microsoft.NETFramework.ReferenceAssemblies
# and run by Mono. tests/dotnet_framework_consumer is copied into an empty
# folder, twice:
#   package_reference/  an SDK-style project listing ZemLogin as a PackageReference
#                       (restored by dotnet, reading buildTransitive/);
#   packages_config/    a project of the older format with packages.config,
#                       restored by nuget.exe (NuGet.CommandLine) under Mono into
#                       packages/, reading the package's build/ only.
# Each is built for AnyCPU, x86 and x64 and its output checked: for every
# bitness the program can run as, the first bridge the binding's search finds
# is of that machine, with the SDK of that machine beside it. The AnyCPU
# program then logs alice in through the demo server on Mono, with the Linux
# bridge of the package. A declared SDK missing for a runtime a .NET Framework
# build does not produce (linux-x64) is a warning; one it produces, an error.
#   scripts/test-dotnet-framework-consumer.sh
# Needs the package (scripts/pack-dotnet.sh), build/demo (the demo server and
# simulated SDK) and the Windows trees' demo folders (scripts/test-windows.sh).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
version=$(sed -nE 's/^project\(ZemLogin VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
packages=$root/build/dotnet/nuget
work=$root/build/dotnet/framework-consumer
cache=${NUGET_PACKAGES:-$HOME/.nuget/packages}
# shellcheck source=lib/dotnet-hosts.sh
. "$root/scripts/lib/dotnet-hosts.sh"
failed=()

[ -f "$packages/ZemLogin.$version.nupkg" ] ||
  { echo "test-dotnet-framework-consumer: no package: scripts/pack-dotnet.sh" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/simulated-sdk/win-x64" "$work/simulated-sdk/win-x86"
cp -r "$root/tests/dotnet_framework_consumer/." "$work/"
sed "s/@VERSION@/$version/" "$work/packages_config/packages.config.in" >"$work/packages_config/packages.config"
rm "$work/packages_config/packages.config.in"
# No linux-x64 SDK on purpose: a .NET Framework build does not produce that runtime.
cp "$root/build-win/x86_64-w64-mingw32/build/demo/quonzem.dll" "$work/simulated-sdk/win-x64/"
cp "$root/build-win/i686-w64-mingw32/build/demo/quonzem.dll" "$work/simulated-sdk/win-x86/"
# The hosts' own strong-name key, as a host has one.
sn -q -k "$work/host.snk" >/dev/null
cp "$work/host.snk" "$work/package_reference/"
cp "$work/host.snk" "$work/packages_config/"
local_nuget_config "$work" "$packages"
# The package is rebuilt under the same version: a copy cached by an earlier run would hide it.
rm -rf "$cache/zemlogin"
msbuild_args=("-p:ZemLoginVersion=$version" "-p:ZemLoginSimulatedSdk=$work/simulated-sdk" -nologo -v quiet)

demo_server_start "$work/server.log" || exit 1
trap demo_server_stop EXIT

add_package() {
  (cd "$work/package_reference" && dotnet add package ZemLogin --version "$version") >"$work/add-package.log" 2>&1 ||
    { cat "$work/add-package.log"; return 1; }
}

tools() {  # nuget.exe and the reference assemblies, into the NuGet cache
  dotnet restore "$work/nuget_exe/NuGetExe.csproj" -nologo -v quiet >"$work/tools.log" 2>&1 || { cat "$work/tools.log"; return 1; }
  nuget_exe=$cache/nuget.commandline/6.13.1/tools/NuGet.exe
  [ -f "$nuget_exe" ] || { echo "    no $nuget_exe"; return 1; }
}

packages_config_restore() {
  # The local package folder and the NuGet cache (a folder source too): nothing from the network.
  (cd "$work/packages_config" && mono "$nuget_exe" restore packages.config -PackagesDirectory ../packages \
     -Source "$packages" -Source "$cache" -NonInteractive -Verbosity quiet) >"$work/nuget-restore.log" 2>&1 ||
    { cat "$work/nuget-restore.log"; return 1; }
  ls "$work/packages" | sed 's/^/    packages\//'
}

# layout OUT BITS...: for each bitness (32, 64), the bridge the binding finds
# first (the output folder, then runtimes/win-<arch>/native) is of that machine
# and has the SDK of the same machine beside it.
layout() {
  local out=$1 bits
  shift
  (cd "$out" && find . -type f \( -name '*.dll' -o -name '*.exe' -o -name '*.so' \) | LC_ALL=C sort |
    while read -r file; do echo "    ${file#./}$( [ "${file##*.}" = so ] || echo " ($(pe_machine "$file"))")"; done)
  [ -f "$out/ZemLogin.dll" ] || { echo "    no ZemLogin.dll in $out"; return 1; }
  for bits in "$@"; do
    local arch=x86 machine=014c folder bridge=
    [ "$bits" = 64 ] && arch=x64 machine=8664
    for folder in "$out" "$out/runtimes/win-$arch/native"; do
      [ -f "$folder/Kelvara.dll" ] && { bridge=$folder/Kelvara.dll; break; }
    done
    [ -n "$bridge" ] || { echo "    a $bits-bit process finds no Kelvara.dll"; return 1; }
    local sdk=${bridge%Kelvara.dll}quonzem.dll
    if [ "$(pe_machine "$bridge")" != "$machine" ] || [ ! -f "$sdk" ] || [ "$(pe_machine "$sdk")" != "$machine" ]; then
      echo "    a $bits-bit process finds ${bridge#"$out"/} ($(pe_machine "$bridge")), beside it: $( [ -f "$sdk" ] && pe_machine "$sdk" || echo "no quonzem.dll")"
      return 1
    fi
    echo "    $bits-bit: ${bridge#"$out"/} beside quonzem.dll, both $machine"
  done
}

build() {  # build STYLE PLATFORM BITS...
  local style=$1 platform=$2 out=$work/out/$1-$2
  shift 2
  local log=$work/build-$style-$platform.log
  local project=$work/$style/ZemLoginFrameworkConsumer.csproj
  if [ "$style" = package_reference ]; then
    (cd "$work/$style" && dotnet build "$project" -c Release "-p:Platform=$platform" -o "$out" "${msbuild_args[@]}") >"$log" 2>&1
  else
    (cd "$work/$style" && dotnet msbuild "$project" -p:Configuration=Release "-p:Platform=$platform" "-p:OutDir=$out/" \
       "${msbuild_args[@]}") >"$log" 2>&1
  fi || { cat "$log"; return 1; }
  grep -q 'warning ZL0001: .*linux-x64: no such file' "$log" ||
    { echo "    no warning for the missing linux-x64 SDK:"; cat "$log"; return 1; }
  layout "$out" "$@"
}

missing_sdk_fails() {  # a declared SDK of a runtime the build produces must exist
  local log=$work/build-missing-sdk.log
  (cd "$work/package_reference" && dotnet build -c Release -o "$work/out/missing-sdk" "${msbuild_args[@]}" \
     "-p:ZemLoginSimulatedSdk=$work/no-such-folder") >"$log" 2>&1 && { echo "    the build succeeded"; return 1; }
  grep -E 'error : ZemLoginSdk .*win-x(86|64)/quonzem\.dll. for win-x(86|64): no such file' "$log" | sed 's/^ *//;s/^/    /' | LC_ALL=C sort -u
  # The build stops at its first error; the absent linux-x64 SDK is never one.
  grep -qE 'error : ZemLoginSdk .*for win-x(86|64): no such file' "$log" && ! grep -qE 'error : .*for linux-x64' "$log"
}

mono_login() {  # mono_login STYLE: the AnyCPU program on Mono, with the package's Linux bridge beside the SDK
  local native=$work/mono-native
  mkdir -p "$native"
  cp "$cache/zemlogin/$version/runtimes/linux-x64/native/libKelvara.so" "$root/build/demo/libquonzem.so" "$native/"
  local log=$work/run-$1.log
  LD_LIBRARY_PATH=$native${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} mono "$work/out/$1-AnyCPU/ZemLoginFrameworkConsumer.exe" \
    "$server" >"$log" 2>&1
  local rc=$?
  grep -v '^\[tmv\]' "$log" | sed 's/^/    /'
  [ "$rc" -eq 0 ] && grep -q "^binding: ZemLogin, Version=$version.0, Culture=neutral, PublicKeyToken=[0-9a-f]\{16\}$" "$log" &&
    grep -q '^InitWrapper: True (Succeeded' "$log" && grep -q '^packet [0-9]* to the server' "$log" &&
    grep -q '^reply [0-9]* from the server' "$log" && grep -q '^Succeeded: uid 10001, passport ' "$log"
}

step "PackageReference: dotnet add package" add_package
step "nuget.exe and the reference assemblies" tools
step "packages.config: nuget.exe restore" packages_config_restore
for style in package_reference packages_config; do
  step "$style: AnyCPU" build "$style" AnyCPU 32 64
  step "$style: x86" build "$style" x86 32
  step "$style: x64" build "$style" x64 64
  step "$style: login on Mono" mono_login "$style"
done
step "a missing SDK of a built runtime fails" missing_sdk_fails

if [ ${#failed[@]} -ne 0 ]; then
  echo "test-dotnet-framework-consumer: FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "test-dotnet-framework-consumer: every check passed"
