#!/usr/bin/env bash
# Checks wine-run.sh's rules for a Wine loader that dies of a signal and for a
# run that fails before printing anything, with a stand-in loader instead of
# Wine: which runs are run again, which crashes are the program's own, and what
# goes to the retry log. Needs no Wine.
#   scripts/windows/test-wine-run.sh
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-in loader: "$1" names the behaviour; each run is counted in
# $work/<behaviour>.runs, and the crash happens on the runs listed in CRASH_ON.
cat >"$work/loader" <<'LOADER'
#!/usr/bin/env bash
name=$(basename "$1")
runs=$(( $(cat "$WORK/$name.runs" 2>/dev/null || echo 0) + 1 ))
echo "$runs" >"$WORK/$name.runs"
case "$name" in
  finished) echo "[==========] 3 tests from 1 test suite ran. (5 ms total)"; echo "[  PASSED  ] 3 tests." ;;
  c-suite) echo "c_api_test: 120 checks, 0 failed" ;;
  listing) echo "Suite."; echo "  Case" ;;
  midway) echo "[ RUN      ] Suite.Case" ;;
  silent) ;;
esac
if [[ " $CRASH_ON " == *" $runs "* ]]; then kill -SEGV $$; fi
if [[ " ${QUIT_ON:-} " == *" $runs "* ]]; then exit 53; fi
exit 0
LOADER
chmod +x "$work/loader"

failed=0
# check NAME CRASH_ON EXPECTED_RC EXPECTED_RUNS EXPECTED_LOG [ARGS...]
# (QUIT_ON, when set, lists the runs that end with status 53 instead)
check() {
  local name=$1 crash_on=$2 want_rc=$3 want_runs=$4 want_log=$5; shift 5
  rm -f "$work/$name.runs" "$work/log"
  WORK=$work CRASH_ON=$crash_on QUIT_ON=${QUIT_ON:-} ZEMLOGIN_WINE_LOADER="$work/loader" ZEMLOGIN_WINE_RETRY_LOG="$work/log" \
    "$here/wine-run.sh" "$work/$name" "$@" >/dev/null 2>&1
  local rc=$? runs log
  runs=$(cat "$work/$name.runs")
  log=$(cut -d' ' -f1 "$work/log" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')
  if [ "$rc" != "$want_rc" ] || [ "$runs" != "$want_runs" ] || [ "$log" != "$want_log" ]; then
    echo "FAILED $name (crash on runs '$crash_on'): exit $rc, $runs runs, log '$log';" \
         "expected exit $want_rc, $want_runs runs, log '$want_log'"
    failed=1
  fi
}

check finished ""        0   1 ""                       # no crash: no retry
check finished "1"       0   2 "teardown"               # crash after the closing line: run again
check c-suite  "1 2"     0   3 "teardown teardown"
check finished "1 2 3"   139 3 "teardown teardown teardown-final"
check listing  "1"       0   2 "teardown" --gtest_list_tests
check silent   "1"       0   2 "startup"                # crash before any output: run again
check midway   "1"       139 1 "crash"                  # crash while running: the program's own
check listing  "1"       139 1 "crash"                  # a list nobody asked for is no closing line
# A failing status with no output at all is a start Wine did not complete; with
# output it is the program's own result, passed on as it is.
QUIT_ON="1"     check silent   "" 0   2 "startup"
QUIT_ON="1 2 3" check silent   "" 53  3 "startup startup startup-final"
QUIT_ON="1"     check midway   "" 53  1 ""
QUIT_ON="1"     check finished "" 53  1 ""

[ $failed = 0 ] && echo "wine-run.sh: retry rules hold"
exit $failed
