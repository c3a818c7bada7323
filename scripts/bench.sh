#!/usr/bin/env bash
# Builds the benchmarks in Release mode (build-bench/) and prints one table:
# each bridge path, its floor and their ratio, from medians of 9 repetitions
# run in random order, so that a slow spell of the machine hits both sides.
# Every figure of the table, and every goal it checks, comes from this one run.
#   scripts/bench.sh                          everything (a few minutes)
#   scripts/bench.sh --benchmark_filter=sha1  extra arguments go to the benchmark
# Then the .NET benchmark (bindings/dotnet/bench), on the JIT and under native
# AOT, prints its table, and bench/plots.py draws the growth series of the run
# as SVG into build-bench/plots (or $ZEMLOGIN_BENCH_PLOTS).
#   ZEMLOGIN_BENCH_DOTNET=0                   leaves the .NET benchmark out
# The raw results stay in build-bench/bench-results.json, bench-console.txt
# and dotnet-*.json.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench

scripts/install-deps.sh native bench
command -v python3 >/dev/null || { echo "bench.sh: python3 is needed for the table" >&2; exit 1; }

dotnet=${ZEMLOGIN_BENCH_DOTNET:-1}
command -v dotnet >/dev/null || dotnet=0
plots=${ZEMLOGIN_BENCH_PLOTS:-$build/plots}

# The tests are configured for the SDK double, which the .NET benchmark binds;
# only the benchmarks' own targets are built.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEMLOGIN_BUILD_BENCH=ON \
  -DZEMLOGIN_BUILD_TESTS=ON -DZEMLOGIN_BUILD_TOOLS=OFF >/dev/null
targets=(zemlogin_bench)
[ "$dotnet" = 1 ] && targets+=(Kelvara quonzem_double zemlogin_dotnet_driver)
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)" >/dev/null

# The last eight CPUs (all of them on a smaller machine): the threads of the
# delivery benchmarks spread over them, and everything else runs on the last
# one, where the benchmark pins its main thread so that the scheduler does not
# move a measurement mid-run.
pin=()
cpus=$(nproc)
if command -v taskset >/dev/null && [ "$cpus" -gt 8 ]; then
  pin=(taskset -c "$((cpus - 8))-$((cpus - 1))")
fi
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# The CJK packets are UTF-8: the locale's codeset is the bridge's ANSI code page.
LC_ALL=C.UTF-8 "${pin[@]}" "$build/bin/zemlogin_bench" \
  --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true \
  --benchmark_out="$build/bench-results.json" --benchmark_out_format=json \
  "$@" >"$build/bench-console.txt" 2>&1

echo "Load average (1, 5, 15 min) before the run: $load_before"
python3 bench/ratio_table.py "$build/bench-results.json" && status=0 || status=$?

results=()
if [ "$dotnet" = 1 ]; then
  project=bindings/dotnet/bench/ZemLogin.Bench.csproj
  dotnet build "$project" -c Release -nologo -v quiet >/dev/null
  dotnet publish "$project" -c Release -r linux-x64 -p:ZemLoginAot=true -o "$build/dotnet-aot" -nologo -v quiet >/dev/null
  # The bridge, the SDK double beside it and the driver, from this build.
  for runtime in jit aot; do
    case $runtime in
      jit) run=(dotnet build/dotnet/bin/ZemLogin.Bench/release/ZemLogin.Bench.dll) ;;
      aot) run=("$build/dotnet-aot/ZemLogin.Bench") ;;
    esac
    echo
    LD_LIBRARY_PATH="$PWD/$build/bin" LC_ALL=C.UTF-8 "${pin[@]}" "${run[@]}" --out "$build/dotnet-$runtime.json" 2>&1 |
      grep -v '^\[tmv\]'
    results+=("$build/dotnet-$runtime.json")
  done
fi

# Debian's matplotlib (scripts/install-deps.sh bench), whichever python3 is first on the PATH.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
if "$python" -c 'import matplotlib' 2>/dev/null; then
  echo
  "$python" bench/plots.py "$build/bench-results.json" "$plots" "${results[@]}"
else
  echo "bench.sh: no matplotlib for $python: no plots" >&2
fi
echo "Load average (1, 5, 15 min) at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
