#!/usr/bin/env bash
# Builds the bridge and its demo tools, then runs the guided tour: the console
# host drives the bridge, the simulated SDK and an embedded demo login server
# through every kind of login. Prints one line per step and its outcome, and
# exits non-zero when a step misses its event.
#   scripts/demo.sh [--verbose | --json] [extra cmake arguments...]
#     --verbose  also every event, packet and SDK log line under its step
#     --json     the host's JSON lines, one object per line, as programs read them
#   ZEMLOGIN_JOBS  parallel build jobs (default: every core)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-demo"
mode=steps
while [ $# -gt 0 ]; do
  case "$1" in
    --verbose) mode=verbose; shift ;;
    --json) mode=json; shift ;;
    -h|--help) sed -n '2,9p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done

echo "== installing what the build needs (if anything is missing)"
"$root/scripts/install-deps.sh" native

echo "== configuring and building in $build"
cmake -S "$root" -B "$build" -DZEMLOGIN_BUILD_TOOLS=ON "$@" >/dev/null
log="$build/demo-build.log"
if ! cmake --build "$build" -j"${ZEMLOGIN_JOBS:-$(nproc)}" --target zemlogin-host zemlogin-demo-server >"$log" 2>&1; then
  grep -E 'error|Error' "$log" | head -n 40 >&2
  echo "demo: the build failed (full log: $log)" >&2
  exit 1
fi

args=()
case "$mode" in
  steps) args=(--steps) ;;
  verbose) args=(--steps --verbose) ;;
  json)
    echo "== the tour (tools/demo/tour.zl); every line below is one JSON object:"
    echo "   step = what comes next, event = an event the bridge raised, result = a query's answer,"
    echo "   expect = a check that held, error = a check that failed"
    ;;
esac
[ "$mode" != json ] && [ -t 1 ] && args+=(--color)
[ "$mode" != json ] && echo "== the tour (tools/demo/tour.zl): one line per step; --verbose shows the events too"

cd "$build/demo"
status=0
# The host's own complaints reach standard error; the bridge's one debug line
# per initialisation ("[tmv] <SDK path>") is shown with --verbose only.
if [ "$mode" = verbose ]; then
  ./zemlogin-host "${args[@]}" "$root/tools/demo/tour.zl" || status=$?
else
  ./zemlogin-host "${args[@]}" "$root/tools/demo/tour.zl" 2> >(grep -v '^\[tmv\] ' >&2) || status=$?
fi
if [ "$status" -eq 0 ]; then
  echo "== tour complete: every step produced the event it should"
else
  echo "== tour FAILED: see the FAIL lines above" >&2
fi
exit "$status"
