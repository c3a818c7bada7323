#!/usr/bin/env bash
# Creates a fresh 64-bit (WoW64) Wine prefix in DIR, replacing whatever is there.
#   scripts/windows/wine-prefix.sh DIR
# A prefix made before 32-bit Wine was installed cannot run 32-bit programs, so
# the test scripts never reuse an old one.
set -euo pipefail

dir=${1:?usage: wine-prefix.sh DIR}
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || { echo "wine-prefix: $wine64 missing (scripts/install-deps.sh windows)" >&2; exit 1; }

if [ -d "$dir" ]; then
  WINEPREFIX="$dir" wineserver -k 2>/dev/null || true
  rm -rf "$dir"
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$dir" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: console programs need neither, and installing them would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
if ! "$wine64" wineboot.exe -i >"$dir/.wineboot.log" 2>&1; then
  echo "wine-prefix: wineboot failed, see $dir/.wineboot.log" >&2
  exit 1
fi
# An unhandled exception starts Wine's debugger by default, and "winedbg --auto"
# ends a 64-bit program with exit code 0: a crash would pass for success. With a
# debugger that cannot start, Wine ends the program with the exception's code.
for view in "" "Wow6432Node\\"; do
  "$wine64" reg.exe add "HKLM\\Software\\${view}Microsoft\\Windows NT\\CurrentVersion\\AeDebug" \
    /v Debugger /d "no-debugger" /f >>"$dir/.wineboot.log" 2>&1 ||
    { echo "wine-prefix: could not turn the crash debugger off, see $dir/.wineboot.log" >&2; exit 1; }
done
wineserver -w
[ -d "$dir/drive_c/windows/syswow64" ] || {
  echo "wine-prefix: $dir has no 32-bit side (is wine32:i386 installed?)" >&2
  exit 1
}
