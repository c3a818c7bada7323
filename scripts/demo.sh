#!/usr/bin/env bash
# Builds the bridge and its demo tools, then runs the guided tour: the console
# host drives the bridge, the simulated SDK and an embedded demo login server
# through every kind of login. Exits non-zero when a step misses its event.
#   scripts/demo.sh [extra cmake arguments...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-demo"

echo "== installing what the build needs (if anything is missing)"
"$root/scripts/install-deps.sh" native

echo "== configuring and building in $build"
cmake -S "$root" -B "$build" -DZEMLOGIN_BUILD_TOOLS=ON "$@" >/dev/null
cmake --build "$build" -j"$(nproc)" --target zemlogin-host zemlogin-demo-server

echo "== the tour (tools/demo/tour.zl); every line below is one JSON object:"
echo "   step = what comes next, event = an event the bridge raised, result = a query's answer,"
echo "   expect = a check that held, error = a check that failed"
cd "$build/demo"
status=0
./zemlogin-host "$root/tools/demo/tour.zl" 2>/dev/null || status=$?
if [ "$status" -eq 0 ]; then
  echo "== tour complete: every step produced the event it should"
else
  echo "== tour FAILED: see the error lines above" >&2
fi
exit "$status"
