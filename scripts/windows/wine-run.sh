#!/usr/bin/env bash
# Runs one Windows program under Wine, as the CMake cross-compiling emulator.
#   scripts/windows/wine-run.sh PROGRAM.exe [ARGS...]
# Picks the 32- or 64-bit loader from the program's PE header and uses the
# private prefix $ZEMLOGIN_WINEPREFIX (default: a per-user one under $TMPDIR,
# created on first use). Wine's own diagnostics are off unless WINEDEBUG is set;
# the program's stdout, stderr and exit code pass through unchanged, except
# that a run Wine itself crashes may be run again (see the end).
#   ZEMLOGIN_WINE_RETRY_LOG=FILE  one line per run again, and per crash not run
#                                 again: "<kind> <program>" (test-windows.sh counts them)
#   ZEMLOGIN_WINE_DLL_OVERRIDES=  WINEDLLOVERRIDES of the run (default "mscoree,mshtml=")
#   ZEMLOGIN_WINE_LOADER=PROGRAM  runs PROGRAM instead of Wine, with no warm-up
#                                 (for checking these rules: test-wine-run.sh)
#   ZEMLOGIN_WINE_DISPLAY=:N      the X display of a program with windows (default:
#                                 none, so that no test opens a window on the desktop)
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
if [ -n "${ZEMLOGIN_WINE_LOADER:-}" ]; then
  loader=$ZEMLOGIN_WINE_LOADER
else
  case "$(pe_machine "$exe")" in
    014c) loader=/usr/lib/wine/wine ;;
    8664) loader=$wine64 ;;
    *) echo "wine-run: $exe is not a Windows x86 or x86-64 program" >&2; exit 126 ;;
  esac
fi
[ -x "$loader" ] || { echo "wine-run: $loader missing (scripts/install-deps.sh windows)" >&2; exit 127; }

prefix=${ZEMLOGIN_WINEPREFIX:-${TMPDIR:-/tmp}/zemlogin-wine-$(id -u)}
mkdir -p "$(dirname "$prefix")"
unset DISPLAY WAYLAND_DISPLAY
[ -n "${ZEMLOGIN_WINE_DISPLAY:-}" ] && export DISPLAY=$ZEMLOGIN_WINE_DISPLAY
# Wine's mscoree stays off (no Wine Mono), except for .NET programs: Wine hands
# the loading of every IL-only DLL to it, and .NET's own assemblies are such DLLs.
export WINEPREFIX="$prefix" WINEDLLOVERRIDES="${ZEMLOGIN_WINE_DLL_OVERRIDES:-mscoree,mshtml=}"
[ -n "${WINEDEBUG+x}" ] || export WINEDEBUG=-all

# The first program of a Wine session starts the session's background services,
# which inherit its stdout and stderr and outlive it by seconds: whoever reads
# the program's output would wait for them. So a detached warm-up starts the
# server and its services first, and the program itself only connects to them.
[ -n "${ZEMLOGIN_WINE_LOADER:-}" ] || (
  flock 9
  # Nothing started here may keep the lock's descriptor open.
  [ -f "$prefix/system.reg" ] || "$here/wine-prefix.sh" "$prefix" 9>&- || exit 1
  if WINEDEBUG=-all wineserver -p"${ZEMLOGIN_WINESERVER_LINGER:-60}" </dev/null >/dev/null 2>&1 9>&-; then
    WINEDEBUG=-all "$wine64" cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&-
  fi
  exit 0
) 9>"$prefix.lock" || exit 1

# A crash of the Windows program comes back as its exception code (the prefix
# has no crash debugger). A Wine loader killed by SIGSEGV or SIGBUS is usually
# Wine's own fault: Wine 8 now and then crashes while it tears a process down,
# after the program has ended (a thread that is still starting is killed under
# it), or while it starts one. But heap corruption in the program can end the
# same way, so the program's standard output decides:
#   it printed its runner's closing line (GoogleTest's "[  PASSED  ]" or
#   "... tests ... ran.", the C suite's "N checks, M failed", the fuzz replay's
#   "replayed N inputs"), or the test list it was asked for: the program had
#   finished, the crash is Wine's teardown; run again, at most twice.
#   it printed nothing: Wine crashed while starting it; run again, at most twice.
# A run that printed nothing at all and failed with a status of its own is a
# start Wine did not complete either (seen now and then on a loaded machine,
# in runs that pass every other time): every program run here prints before
# its own code can fail, so it is run again by the same rule.
#   it printed something, but not its closing line: it died while running, and
#   that is the program's fault. Not run again.
# Each run again and each crash kept is logged to $ZEMLOGIN_WINE_RETRY_LOG.
closing='^\[  (PASSED|FAILED)  \]|^\[==========\] .* ran\.|[0-9]+ checks, [0-9]+ failed$|^replayed [0-9]+ inputs'
listing=0
for arg in "$@"; do [ "$arg" = --gtest_list_tests ] && listing=1; done
note() {  # note KIND: one line in the retry log
  [ -n "${ZEMLOGIN_WINE_RETRY_LOG:-}" ] && echo "$1 $(basename "$exe")" >>"$ZEMLOGIN_WINE_RETRY_LOG"
  return 0
}

# The program's standard output goes to a file, copied out when it ends (or
# when the run is stopped): a pipe would wait for whatever Wine process still
# holds it.
out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'cat "$out"; rm -f "$out"; exit 143' TERM INT
attempt=1
while :; do
  : >"$out"
  "$loader" "$exe" "$@" >"$out"
  rc=$?
  cat "$out"
  case $rc in
    0) rm -f "$out"; exit 0 ;;
    135|139) ended="the Wine loader died of signal $((rc - 128))" ;;
    *)
      [ -s "$out" ] && { rm -f "$out"; exit $rc; }
      ended="$(basename "$exe") ended with status $rc" ;;
  esac
  if [ ! -s "$out" ]; then
    kind=startup
    why="before $(basename "$exe") printed anything"
  elif grep -Eq "$closing" "$out" || [ $listing = 1 ]; then
    kind=teardown
    why="after $(basename "$exe") had finished"
  else
    note crash
    echo "wine-run: $ended before $(basename "$exe")'s closing line: its own crash, not run again" >&2
    rm -f "$out"
    exit $rc
  fi
  if [ $attempt -ge 3 ]; then
    note "$kind-final"
    rm -f "$out"
    exit $rc
  fi
  note "$kind"
  echo "wine-run: $ended $why (a Wine fault); running $(basename "$exe") again" >&2
  attempt=$((attempt + 1))
done
