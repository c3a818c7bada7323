#!/usr/bin/env bash
# The ZemLogin package as a host gets it: tests/dotnet_consumer is copied into
# an empty folder, given a NuGet source that is the folder scripts/pack-dotnet.sh
# wrote the package to, and gets the package with `dotnet add package`. It
# declares the demo's SIMULATED SDK per runtime as a host declares its own
# SDK. Then:
#   1. dotnet run: a password login through the demo server on 127.0.0.1
#      (request, packets both ways, OnLoginSuccess), from a portable build;
#   2. dotnet publish -r linux-x64 (self-contained): the same login, then the
#      same program without its bridge, which must say where it looked;
#   3. dotnet publish -r win-x64 and -r win-x86 (self-contained): Kelvara.dll of
#      the right machine beside the SDK, and the login under Wine;
#   4. the linux-x64 program beside a bridge that needs a missing library, and the
#      win-x64 one beside the bridge of win-x86: each says so in its first line;
#   5. dotnet publish -r linux-x64 with PublishAot=true and with PublishTrimmed=true:
#      no trimming or AOT warning, and the login from each (the AOT program's
#      checks end in "native AOT (linux-x64): N passed, M failed", with its size).
# Every program also runs against a second demo server that answers 800 ms
# late: a login given up on after 300 ms must never complete the next one; the
# published ones also against a third, slower than the SDK's own time-out.
#   scripts/test-dotnet-consumer.sh
# Needs the package (scripts/pack-dotnet.sh), the demo folder of build/ (the
# simulated SDK and the demo server), and the Windows trees' demo folders
# (scripts/test-windows.sh) for the simulated Windows SDKs.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
version=$(sed -nE 's/^project\(ZemLogin VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
packages=$root/build/dotnet/nuget
work=$root/build/dotnet/consumer
demo=$root/build/demo
# shellcheck source=lib/dotnet-hosts.sh
. "$root/scripts/lib/dotnet-hosts.sh"
failed=()

[ -f "$packages/ZemLogin.$version.nupkg" ] || { echo "test-dotnet-consumer: no package: scripts/pack-dotnet.sh" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/app" "$work/simulated-sdk/linux-x64" "$work/simulated-sdk/win-x64" "$work/simulated-sdk/win-x86"
cp "$root/tests/dotnet_consumer/ZemLoginConsumer.csproj" "$root/tests/dotnet_consumer/Program.cs" "$work/app/"
cp "$demo/libquonzem.so" "$work/simulated-sdk/linux-x64/"
cp "$root/build-win/x86_64-w64-mingw32/build/demo/quonzem.dll" "$work/simulated-sdk/win-x64/"
cp "$root/build-win/i686-w64-mingw32/build/demo/quonzem.dll" "$work/simulated-sdk/win-x86/"
local_nuget_config "$work/app" "$packages"
# The package is rebuilt under the same version: a copy cached by an earlier run would hide it.
rm -rf "${NUGET_PACKAGES:-$HOME/.nuget/packages}/zemlogin"
msbuild_args=("-p:ZemLoginSimulatedSdk=$work/simulated-sdk" -nologo -v quiet)
cd "$work/app"
dotnet add package ZemLogin --version "$version" >"$work/add-package.log" 2>&1 ||
  { cat "$work/add-package.log"; exit 1; }
grep -F "PackageReference Include=\"ZemLogin\" Version=\"$version\"" ZemLoginConsumer.csproj

# The demo servers, on free ports of 127.0.0.1, for the whole run: one that
# answers at once, one 800 ms late (for the late outcome), and one slower than
# the simulated SDK's own time-out of 3 s.
trap demo_server_stop EXIT
demo_server_start "$work/slow-server.log" --reply-delay 800 || exit 1
slow_server=$server
demo_server_start "$work/slower-server.log" --reply-delay 5000 || exit 1
slower_server=$server
demo_server_start "$work/server.log" || exit 1

login_succeeds() {  # login_succeeds LOG COMMAND...: the program logs alice in
  local log=$1; shift
  "$@" "$server" >"$log" 2>&1
  local rc=$?
  grep -v '^\[tmv\]' "$log" | sed 's/^/    /'
  [ "$rc" -eq 0 ] && grep -q '^InitWrapper: True (Succeeded' "$log" && grep -q '^packet [0-9]* to the server' "$log" &&
    grep -q '^reply [0-9]* from the server' "$log" && grep -q '^Succeeded: uid 10001, passport ' "$log"
}

late_outcome_refused() {  # late_outcome_refused LOG COMMAND...: alice's late outcome completes nothing
  local log=$1; shift
  "$@" "$slow_server" late-outcome >"$log" 2>&1
  local rc=$?
  grep -v '^\[tmv\]' "$log" | sed 's/^/    /'
  # Under Wine the lines end in CR LF. One round given up on by time-out, one by cancellation.
  [ "$rc" -eq 0 ] && [ "$(grep -c '^bob, at once: refused: ' "$log")" -eq 2 ] &&
    [ "$(tr -d '\r' <"$log" | grep -c '^bob, then: Failed: code 5, uid $')" -eq 2 ]
}

sdk_timeout_consumed() {  # sdk_timeout_consumed LOG COMMAND...: the SDK's time-out of alice's completes nothing
  local log=$1; shift
  "$@" "$slower_server" sdk-timeout >"$log" 2>&1
  local rc=$?
  grep -v '^\[tmv\]' "$log" | sed 's/^/    /'
  [ "$rc" -eq 0 ] && grep -q '^bob, at once: refused: ' "$log" &&
    grep -q '^bob, then: Failed: code -2, a whole SDK time-out after it went out' "$log"
}

beside() {  # beside FOLDER SDK MACHINE: the bridge and the SDK side by side, the bridge of that machine
  local bridge=$1/Kelvara.dll
  [ -f "$bridge" ] && [ -f "$1/$2" ] || { echo "    no $bridge beside $1/$2"; ls "$1" | sed 's/^/    /'; return 1; }
  local offset machine
  offset=$(od -An -t u4 -j 60 -N 4 "$bridge" | tr -d ' ')
  machine=$(od -An -t x2 -j $((offset + 4)) -N 2 "$bridge" | tr -d ' ')
  echo "    $bridge (machine $machine) beside $2"
  [ "$machine" = "$3" ]
}

portable_build() {
  dotnet build -c Release "${msbuild_args[@]}" >"$work/build.log" 2>&1 || { cat "$work/build.log"; return 1; }
  local out=$work/app/bin/Release/net10.0
  for rid in linux-x64 win-x64 win-x86; do
    local native=$out/runtimes/$rid/native sdk=quonzem.dll bridge=Kelvara.dll
    [ "$rid" = linux-x64 ] && sdk=libquonzem.so bridge=libKelvara.so
    [ -f "$native/$bridge" ] && [ -f "$native/$sdk" ] || { echo "    no $bridge beside $sdk in $native"; return 1; }
    echo "    runtimes/$rid/native: $bridge beside $sdk"
  done
  login_succeeds "$work/run.log" dotnet run -c Release --no-build &&
    late_outcome_refused "$work/run-late.log" dotnet run -c Release --no-build
}

linux_publish() {
  local out=$work/publish/linux-x64
  dotnet publish -c Release -r linux-x64 -o "$out" "${msbuild_args[@]}" >"$work/publish-linux-x64.log" 2>&1 ||
    { cat "$work/publish-linux-x64.log"; return 1; }
  [ -f "$out/libKelvara.so" ] && [ -f "$out/libquonzem.so" ] || { echo "    no bridge beside the SDK in $out"; return 1; }
  echo "    $out: libKelvara.so beside libquonzem.so"
  login_succeeds "$work/run-linux-x64.log" "$out/ZemLoginConsumer" &&
    late_outcome_refused "$work/run-linux-x64-late.log" "$out/ZemLoginConsumer" &&
    sdk_timeout_consumed "$work/run-linux-x64-sdk-timeout.log" "$out/ZemLoginConsumer"
}

publish_without_warnings() {  # publish_without_warnings NAME PROPERTY: linux-x64, no IL warning
  local out=$work/publish/$1 log=$work/publish-$1.log
  rm -rf "$out"
  dotnet publish -c Release -r linux-x64 -o "$out" "-p:$2=true" "${msbuild_args[@]}" -v minimal >"$log" 2>&1 ||
    { cat "$log"; return 1; }
  if grep -E 'warning (IL|NETSDK)[0-9]+' "$log"; then
    echo "    $1: the publish warned"
    return 1
  fi
  echo "    $out: published with $2, no warning"
}

trimmed_publish() {
  publish_without_warnings trimmed PublishTrimmed &&
    login_succeeds "$work/run-trimmed.log" "$work/publish/trimmed/ZemLoginConsumer"
}

aot_publish() {
  local out=$work/publish/aot passed=0 failed=0
  publish_without_warnings aot PublishAot || return 1
  echo "    $out/ZemLoginConsumer: a native program of $(stat -c %s "$out/ZemLoginConsumer") bytes"
  if login_succeeds "$work/run-aot.log" "$out/ZemLoginConsumer"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
  if late_outcome_refused "$work/run-aot-late.log" "$out/ZemLoginConsumer"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
  if sdk_timeout_consumed "$work/run-aot-sdk-timeout.log" "$out/ZemLoginConsumer"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
  echo "native AOT (linux-x64): $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

missing_bridge() {
  local out=$work/publish/no-bridge
  rm -rf "$out"
  cp -a "$work/publish/linux-x64" "$out"
  rm "$out/libKelvara.so"
  # Nothing else may offer one: the system's search is the last place tried.
  env -u LD_LIBRARY_PATH "$out/ZemLoginConsumer" "$server" >"$work/run-no-bridge.log" 2>&1
  local rc=$?
  sed 's/^/    /' "$work/run-no-bridge.log"
  [ "$rc" -eq 3 ] && grep -qF "$out/libKelvara.so.1 (no such file)" "$work/run-no-bridge.log" &&
    grep -qF "$out/runtimes/linux-x64/native/libKelvara.so (no such file)" "$work/run-no-bridge.log" &&
    grep -qF "the system's library search for libKelvara.so.1 and libKelvara.so (not found)" "$work/run-no-bridge.log"
}

dependency_missing() {  # a bridge that is there but needs a library that is not: named in the headline
  local out=$work/publish/dependency-missing stub=$work/publish/absent-stub
  rm -rf "$out" "$stub"
  cp -a "$work/publish/linux-x64" "$out"
  mkdir -p "$stub"
  echo 'int zemlogin_absent(void) { return 0; }' | cc -shared -fPIC -x c -o "$stub/libzemlogin_absent.so" - &&
    echo 'int zemlogin_absent(void); int zemlogin_uses(void) { return zemlogin_absent(); }' |
    cc -shared -fPIC -x c -o "$out/libKelvara.so" - -L"$stub" -lzemlogin_absent || return 1
  rm -rf "$stub"
  env -u LD_LIBRARY_PATH "$out/ZemLoginConsumer" "$server" >"$work/run-dependency-missing.log" 2>&1
  local rc=$?
  head -n 1 "$work/run-dependency-missing.log" | sed 's/^/    /'
  [ "$rc" -eq 3 ] && head -n 1 "$work/run-dependency-missing.log" |
    grep -qF "The login bridge at $out/libKelvara.so is there, but libzemlogin_absent.so, a library it depends on, was not found"
}

windows_publish() {  # windows_publish RID MACHINE
  local out=$work/publish/$1
  dotnet publish -c Release -r "$1" -o "$out" "${msbuild_args[@]}" >"$work/publish-$1.log" 2>&1 ||
    { cat "$work/publish-$1.log"; return 1; }
  beside "$out" quonzem.dll "$2"
}

other_bitness() {  # the win-x64 program beside the bridge of win-x86: the headline says so
  local out=$work/publish/win-x64-wrong-bridge
  rm -rf "$out"
  cp -a "$work/publish/win-x64" "$out"
  cp "$work/publish/win-x86/Kelvara.dll" "$out/Kelvara.dll"
  ZEMLOGIN_WINEPREFIX=$work/wineprefix ZEMLOGIN_WINE_DLL_OVERRIDES="mshtml=" \
    "$root/scripts/windows/wine-run.sh" "$out/ZemLoginConsumer.exe" "$server" >"$work/run-other-bitness.log" 2>&1
  grep -v '^\[tmv\]' "$work/run-other-bitness.log" | head -n 1 | sed 's/^/    /'
  grep -q 'The login bridge at .*Kelvara.dll is a 32-bit library, and this process is 64-bit: it needs the bridge of win-x64' \
    "$work/run-other-bitness.log"
}

windows_login() {  # windows_login RID: the published program under Wine
  ZEMLOGIN_WINEPREFIX=$work/wineprefix ZEMLOGIN_WINE_DLL_OVERRIDES="mshtml=" login_succeeds "$work/run-$1.log" \
    "$root/scripts/windows/wine-run.sh" "$work/publish/$1/ZemLoginConsumer.exe" &&
    ZEMLOGIN_WINEPREFIX=$work/wineprefix ZEMLOGIN_WINE_DLL_OVERRIDES="mshtml=" late_outcome_refused \
      "$work/run-$1-late.log" "$root/scripts/windows/wine-run.sh" "$work/publish/$1/ZemLoginConsumer.exe" &&
    ZEMLOGIN_WINEPREFIX=$work/wineprefix ZEMLOGIN_WINE_DLL_OVERRIDES="mshtml=" sdk_timeout_consumed \
      "$work/run-$1-sdk-timeout.log" "$root/scripts/windows/wine-run.sh" "$work/publish/$1/ZemLoginConsumer.exe"
}

step "portable build, dotnet run" portable_build
step "publish linux-x64" linux_publish
step "linux-x64 without its bridge" missing_bridge
step "linux-x64, its bridge's dependency missing" dependency_missing
step "publish linux-x64, trimmed" trimmed_publish
step "publish linux-x64, native AOT" aot_publish
step "publish win-x64" windows_publish win-x64 8664
step "publish win-x86" windows_publish win-x86 014c
if [ "${ZEMLOGIN_DOTNET_WINE:-1}" = 1 ]; then
  step "fresh Wine prefix" "$root/scripts/windows/wine-prefix.sh" "$work/wineprefix"
  step "win-x64 under Wine" windows_login win-x64
  step "win-x86 under Wine" windows_login win-x86
  step "win-x64 beside the bridge of win-x86, under Wine" other_bitness
  WINEPREFIX=$work/wineprefix wineserver -k 2>/dev/null
fi

if [ ${#failed[@]} -ne 0 ]; then
  echo "test-dotnet-consumer: FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "test-dotnet-consumer: every check passed"
