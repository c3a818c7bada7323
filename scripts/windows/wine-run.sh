#!/usr/bin/env bash
# Runs one Windows program under Wine, as the CMake cross-compiling emulator.
#   scripts/windows/wine-run.sh PROGRAM.exe [ARGS...]
# Picks the 32- or 64-bit loader from the program's PE header, uses the private
# prefix $ZEMLOGIN_WINEPREFIX (default: a per-user one under $TMPDIR, created on
# first use), silences Wine's own diagnostics unless WINEDEBUG is set, and keeps
# the program's stdout, stderr and exit code.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
exe=${1:?usage: wine-run.sh PROGRAM.exe [ARGS...]}
shift

# PE machine field: 0x014c is x86, 0x8664 is x86-64.
pe_machine() {
  local off
  off=$(od -An -t u4 -j 60 -N 4 "$1" 2>/dev/null | tr -d ' ') || return 1
  [ -n "$off" ] || return 1
  od -An -t x2 -j $((off + 4)) -N 2 "$1" 2>/dev/null | tr -d ' '
}
case "$(pe_machine "$exe")" in
  014c) loader=/usr/lib/wine/wine ;;
  8664) loader=/usr/lib/wine/wine64 ;;
  *) echo "wine-run: $exe is not a Windows x86 or x86-64 program" >&2; exit 126 ;;
esac
[ -x "$loader" ] || { echo "wine-run: $loader missing (scripts/install-deps.sh windows)" >&2; exit 127; }

prefix=${ZEMLOGIN_WINEPREFIX:-${TMPDIR:-/tmp}/zemlogin-wine-$(id -u)}
if [ ! -f "$prefix/system.reg" ]; then
  # Parallel tests may all find it missing; one creates it, the rest wait.
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    [ -f "$prefix/system.reg" ] || "$here/wine-prefix.sh" "$prefix"
  ) 9>"$prefix.lock" || exit 1
fi

unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$prefix" WINEDLLOVERRIDES="mscoree,mshtml="
quiet=0
if [ -z "${WINEDEBUG+x}" ]; then
  export WINEDEBUG=-all
  quiet=1
fi

# Wine's own notes about the prefix go; everything else on stderr stays.
chatter='^wine: (created the configuration directory|configuration in .* has been updated)'
[ "$quiet" = 1 ] && chatter="$chatter|^[0-9a-f]{4}:(fixme|err|warn):"
{ "$loader" "$exe" "$@" 2>&1 1>&3 3>&- | grep --line-buffered -Ev "$chatter" >&2; rc=${PIPESTATUS[0]}; } 3>&1
exit "$rc"
