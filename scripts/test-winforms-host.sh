#!/usr/bin/env bash
# A WinForms host under Wine: tests/winforms_host (net8.0-windows) published
# self-contained for win-x64 and win-x86, with the bridge and the demo's
# simulated SDK of each Windows tree beside it, run under Wine on an Xvfb
# display against the demo server on 127.0.0.1. It logs in with the events and
# with the awaitable API, checks that every event and every continuation ran
# on the UI thread, disposes the wrapper as its window closes, and exits.
#   scripts/test-winforms-host.sh [win-x64] [win-x86]   (default: both)
# Prints "WinForms host under Wine (<rid>): N passed, M failed" per runtime,
# from the host's own closing line: .NET under Wine may crash in its own
# finalizer as the process ends, so the exit code alone is no verdict. The
# logs and a picture of each window stay in build/dotnet/winforms-host/.
# Needs build/demo (the demo server) and the Windows trees (scripts/test-windows.sh).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rids=("$@")
[ ${#rids[@]} -eq 0 ] && rids=(win-x64 win-x86)
work=$root/build/dotnet/winforms-host
# shellcheck source=lib/dotnet-hosts.sh
. "$root/scripts/lib/dotnet-hosts.sh"
status=0

rm -rf "$work"
mkdir -p "$work"
demo_server_start "$work/server.log" || exit 1
# A display of its own: Xvfb picks a free number and writes it to the pipe.
exec 3< <(Xvfb -displayfd 1 -screen 0 800x600x24 -nolisten tcp 2>"$work/xvfb.log")
xvfb_pid=$!
read -r -t 20 display <&3 || { echo "test-winforms-host: Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
trap 'demo_server_stop; kill "$xvfb_pid" 2>/dev/null; WINEPREFIX=$work/wineprefix wineserver -k 2>/dev/null' EXIT
"$root/scripts/windows/wine-prefix.sh" "$work/wineprefix" || exit 1

for rid in "${rids[@]}"; do
  case $rid in
    win-x64) tree=$root/build-win/x86_64-w64-mingw32/build ;;
    win-x86) tree=$root/build-win/i686-w64-mingw32/build ;;
    *) echo "test-winforms-host: unknown runtime '$rid' (win-x64, win-x86)" >&2; exit 2 ;;
  esac
  out=$work/$rid
  log=$work/$rid.log
  passed='' failed=''
  if ! dotnet publish "$root/tests/winforms_host/WinFormsHost.csproj" -c Release -r "$rid" -o "$out" -nologo -v quiet \
       >"$work/publish-$rid.log" 2>&1; then
    cat "$work/publish-$rid.log"
  elif ! cp "$tree/demo/Kelvara.dll" "$tree/demo/quonzem.dll" "$out/"; then
    echo "test-winforms-host: no Kelvara.dll and quonzem.dll in $tree/demo: scripts/test-windows.sh" >&2
  else
    (cd "$out" && ZEMLOGIN_WINEPREFIX=$work/wineprefix ZEMLOGIN_WINE_DLL_OVERRIDES="mshtml=" \
       ZEMLOGIN_WINE_DISPLAY=":$display" timeout -k 10 120 "$root/scripts/windows/wine-run.sh" WinFormsHost.exe \
       "$server" "$work/$rid.png") >"$log" 2>&1
    rc=$?
    grep -v '^\[tmv\]' "$log" | sed 's/^/    /'
    read -r passed failed < <(sed -nE 's/^([0-9]+) passed, ([0-9]+) failed\r?$/\1 \2/p' "$log" | tail -n 1)
    [ -n "${passed:-}" ] && [ "$rc" -ne 0 ] && [ "$failed" -eq 0 ] &&
      echo "test-winforms-host: the $rid host passed, then its process ended with $rc (Wine's teardown)"
  fi
  result_line "WinForms host under Wine ($rid)" "test-winforms-host: the $rid host reported no result" ||
    status=1
done
exit $status
