#!/usr/bin/env bash
# Runs one Windows program under Wine, as the CMake cross-compiling emulator.
#   scripts/windows/wine-run.sh PROGRAM.exe [ARGS...]
# Picks the 32- or 64-bit loader from the program's PE header and uses the
# private prefix $ZEMLOGIN_WINEPREFIX (default: a per-user one under $TMPDIR,
# created on first use). Wine's own diagnostics are off unless WINEDEBUG is set;
# the program's stdout, stderr and exit code pass through unchanged, except
# that a run Wine itself crashes is run again (see the end).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
exe=${1:?usage: wine-run.sh PROGRAM.exe [ARGS...]}
shift

# PE machine field: 0x014c is x86, 0x8664 is x86-64.
pe_machine() {
  local off
  off=$(od -An -t u4 -j 60 -N 4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$off" ] || return 1
  od -An -t x2 -j $((off + 4)) -N 2 "$1" 2>/dev/null | tr -d ' '
}
wine64=/usr/lib/wine/wine64
case "$(pe_machine "$exe")" in
  014c) loader=/usr/lib/wine/wine ;;
  8664) loader=$wine64 ;;
  *) echo "wine-run: $exe is not a Windows x86 or x86-64 program" >&2; exit 126 ;;
esac
[ -x "$loader" ] || { echo "wine-run: $loader missing (scripts/install-deps.sh windows)" >&2; exit 127; }

prefix=${ZEMLOGIN_WINEPREFIX:-${TMPDIR:-/tmp}/zemlogin-wine-$(id -u)}
mkdir -p "$(dirname "$prefix")"
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$prefix" WINEDLLOVERRIDES="mscoree,mshtml="
[ -n "${WINEDEBUG+x}" ] || export WINEDEBUG=-all

# The first program of a Wine session starts the session's background services,
# which inherit its stdout and stderr and outlive it by seconds: whoever reads
# the program's output would wait for them. So a detached warm-up starts the
# server and its services first, and the program itself only connects to them.
(
  flock 9
  # Nothing started here may keep the lock's descriptor open.
  [ -f "$prefix/system.reg" ] || "$here/wine-prefix.sh" "$prefix" 9>&- || exit 1
  if WINEDEBUG=-all wineserver -p"${ZEMLOGIN_WINESERVER_LINGER:-60}" </dev/null >/dev/null 2>&1 9>&-; then
    WINEDEBUG=-all "$wine64" cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&-
  fi
  exit 0
) 9>"$prefix.lock" || exit 1

# A crash of the Windows program comes back as its exception code (the prefix
# has no crash debugger). A Wine loader killed by SIGSEGV or SIGBUS is Wine's own
# fault: Wine 8 now and then crashes while it tears a process down, after the
# program has ended (a thread that is still starting is killed under it). Such a
# run says nothing about the program, so it is run again, at most twice.
attempt=1
while :; do
  "$loader" "$exe" "$@"
  rc=$?
  case $rc in
    135|139) ;;
    *) exit $rc ;;
  esac
  [ $attempt -lt 3 ] || exit $rc
  echo "wine-run: the Wine loader died of signal $((rc - 128)) (a Wine fault, not the program's); running $(basename "$exe") again" >&2
  attempt=$((attempt + 1))
done
