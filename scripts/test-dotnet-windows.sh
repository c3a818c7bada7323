#!/usr/bin/env bash
# The binding's own suite on Windows: published self-contained for win-x64 and
# win-x86 (net10.0) and run under Wine against the Windows trees' Kelvara.dll
# and SDK test double (quonzem.dll), laid beside the suite.
#   scripts/test-dotnet-windows.sh [win-x64] [win-x86]   (default: both)
#   ZEMLOGIN_DOTNET_SUITE_LIMIT  seconds a suite may run (default 180; it takes seconds)
# Bridge and double: the win-x64 tree's bin/, the win-x86 tree's shared-runtime/.
# Each prints ".NET on <rid>: N passed, M failed". .NET under Wine may crash in
# its own finalizer as the process ends (Internal CLR error 0x80131506), after
# the suite has printed its result, so the result line decides, not the exit
# code: a run with a complete result and no failure passes whatever its exit.
# Under Wine, a test whose exception leaves it (a failed assertion) can leave
# the process unable to go on (the next exception thrown in native code never
# reaches its handler), so a failure may show as the last [FAIL] line and no
# result: skips are declared on the tests' attributes, never thrown.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=lib/dotnet-hosts.sh
. "$root/scripts/lib/dotnet-hosts.sh"
rids=("$@")
[ ${#rids[@]} -eq 0 ] && rids=(win-x64 win-x86)
work=$root/build/dotnet/windows-suite
limit=${ZEMLOGIN_DOTNET_SUITE_LIMIT:-180}
tests=$root/bindings/dotnet/tests/ZemLogin.Tests.csproj
status=0

rm -rf "$work"
mkdir -p "$work"
"$root/scripts/windows/wine-prefix.sh" "$work/wineprefix" || exit 1
for rid in "${rids[@]}"; do
  # The suite makes the double throw through the bridge. A 32-bit MinGW module
  # linked with a static libgcc unwinds only its own frames, so there the
  # bridge and the double come from the shared-runtime folder, with the
  # runtime's DLLs beside them, as a host built the ordinary MinGW way has them.
  case $rid in
    win-x64) natives=("$root/build-win/x86_64-w64-mingw32/build/bin/"{Kelvara,quonzem}.dll) ;;
    win-x86) natives=("$root/build-win/i686-w64-mingw32/build/shared-runtime/"*.dll) ;;
    *) echo "test-dotnet-windows: unknown runtime '$rid' (win-x64, win-x86)" >&2; exit 2 ;;
  esac
  out=$work/$rid
  log=$work/$rid.log
  passed='' failed=''
  if ! dotnet publish "$tests" -c Release -f net10.0 -r "$rid" --self-contained -o "$out" -nologo -v quiet \
       >"$work/publish-$rid.log" 2>&1; then
    cat "$work/publish-$rid.log"
  elif ! cp "${natives[@]}" "$out/"; then
    echo "test-dotnet-windows: no Kelvara.dll and SDK double (${natives[*]}): scripts/test-windows.sh" >&2
  else
    # No code emitted at run time (reflection then invokes through the interpreter):
    # under Wine, the finalizer of an emitted method that was collected kills
    # the process (Internal CLR error 0x80131506 in DynamicResolver+DestroyScout).
    sed -i 's/"configProperties": {/"configProperties": {\n      "System.Runtime.CompilerServices.RuntimeFeature.IsDynamicCodeSupported": false,/' \
      "$out/ZemLogin.Tests.runtimeconfig.json"
    # A run that ends without a result and without a failed test died under
    # Wine with no test to blame (once, the 32-bit suite: "terminate called
    # after throwing an instance of 'int'", which its reruns never showed): it
    # runs again, once, and says so. A failed test is never run again.
    for attempt in 1 2; do
      # The program's folder is the current one, as for a host started from its icon.
      (cd "$out" && ZEMLOGIN_WINEPREFIX=$work/wineprefix ZEMLOGIN_WINE_DLL_OVERRIDES="mshtml=" LC_ALL=C.UTF-8 \
         timeout -k 10 "$limit" "$root/scripts/windows/wine-run.sh" ZemLogin.Tests.exe -noColor) 2>&1 |
        grep -v '^\[tmv\]' >"$log"
      rc=${PIPESTATUS[0]}
      cat "$log"
      grep -qE 'Total: [0-9]+, Errors' "$log" || grep -q '\[FAIL\]' "$log" || [ "$attempt" = 2 ] && break
      echo "test-dotnet-windows: the $rid suite ended ($rc) without a result and without a failed test; running it again, once"
    done
    read -r total errors bad skipped < <(sed -nE 's/.*Total: ([0-9]+), Errors: ([0-9]+), Failed: ([0-9]+), Skipped: ([0-9]+),.*/\1 \2 \3 \4/p' "$log" | tail -n 1)
    if [ -n "${total:-}" ]; then
      failed=$(( bad + errors ))
      passed=$(( total - failed - skipped ))
      [ "$skipped" -gt 0 ] && echo "test-dotnet-windows: $rid: $skipped skipped:" &&
        sed -nE 's/^ +(ZemLogin\.Tests\.[^ (]+).*\[SKIP\].*/    \1/p' "$log"
      [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ] &&
        echo "test-dotnet-windows: the $rid suite passed, then its process ended with $rc (Wine's teardown)"
    fi
  fi
  result_line ".NET on $rid" \
    "test-dotnet-windows: the $rid suite reported no result (its last [FAIL] above, if any, stopped it)" ||
    status=1
done
WINEPREFIX=$work/wineprefix wineserver -k 2>/dev/null
exit $status
