#!/usr/bin/env bash
# Builds the benchmarks in Release mode (build-bench/) and prints one table:
# each bridge path, its floor and their ratio, from medians of 9 repetitions
# run in random order, so that a slow spell of the machine hits both sides.
# Every figure of the table, and every goal it checks, comes from this one run.
#   scripts/bench.sh                          everything (a few minutes)
#   scripts/bench.sh --benchmark_filter=sha1  extra arguments go to the benchmark
# The raw results stay in build-bench/bench-results.json and bench-console.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench

scripts/install-deps.sh native bench
command -v python3 >/dev/null || { echo "bench.sh: python3 is needed for the table" >&2; exit 1; }

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEMLOGIN_BUILD_BENCH=ON \
  -DZEMLOGIN_BUILD_TESTS=OFF -DZEMLOGIN_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" --target zemlogin_bench -j"$(nproc)" >/dev/null

# The last eight CPUs (all of them on a smaller machine): the threads of the
# delivery benchmarks spread over them, and everything else runs on the last
# one, where the benchmark pins its main thread so that the scheduler does not
# move a measurement mid-run.
pin=()
cpus=$(nproc)
if command -v taskset >/dev/null && [ "$cpus" -gt 8 ]; then
  pin=(taskset -c "$((cpus - 8))-$((cpus - 1))")
fi
# The CJK packets are UTF-8: the locale's codeset is the bridge's ANSI code page.
LC_ALL=C.UTF-8 "${pin[@]}" "$build/bin/zemlogin_bench" \
  --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true \
  --benchmark_out="$build/bench-results.json" --benchmark_out_format=json \
  "$@" >"$build/bench-console.txt" 2>&1

python3 bench/ratio_table.py "$build/bench-results.json"
