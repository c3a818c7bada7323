#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz and runs them: first every saved
# regression input, then fuzzing from the seed corpus for a bounded time.
#   scripts/fuzz.sh [TARGET|all] [SECONDS]     (default: all, 60 s each)
#   scripts/fuzz.sh --long [TARGET|all] [SECONDS]
# Targets: converter notification text_conversion sha1 host_calls tools_command_line
# tools_frame. Targets run
# side by side, as many at once as there are cores. --long is the run before a
# release: one target after another, each on every core (one worker per core,
# sharing the target's corpus) until it has made 10 million executions
# (ZEMLOGIN_FUZZ_LONG_RUNS), or SECONDS have passed (default 3600); it prints
# each target's coverage too. New crash, leak, timeout and out-of-memory
# inputs are copied into fuzz/regressions/<target>/, which every later run
# replays. Prints each target's executions; exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${ZEMLOGIN_FUZZ_BUILD:-$root/build-fuzz}  # ZEMLOGIN_FUZZ_BUILD: another build folder
targets_all=(converter notification text_conversion sha1 host_calls tools_command_line tools_frame)
long=0
if [ "${1:-}" = --long ]; then
  long=1
  shift
fi
want=${1:-all}
jobs=${ZEMLOGIN_FUZZ_JOBS:-$(nproc)}  # targets side by side; workers of a long run
if [ $long = 1 ]; then
  seconds=${2:-3600}
  long_runs=${ZEMLOGIN_FUZZ_LONG_RUNS:-10000000}
else
  seconds=${2:-${ZEMLOGIN_FUZZ_SECONDS:-60}}
fi

if [ "$want" = all ]; then
  targets=("${targets_all[@]}")
elif [[ " ${targets_all[*]} " == *" $want "* ]]; then
  targets=("$want")
else
  echo "fuzz.sh: unknown target '$want' (one of: ${targets_all[*]}, all)" >&2
  exit 2
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# The SDK is a foreign binary reached through a pointer cast from its export;
# the function-type check cannot apply to it.
flags+=" -fno-sanitize=function"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZEMLOGIN_BUILD_TESTS=OFF -DZEMLOGIN_BUILD_TOOLS=OFF -DZEMLOGIN_BUILD_BENCH=OFF -DZEMLOGIN_BUILD_FUZZ=ON \
  -DZEMLOGIN_SEPARATE_DEBUG_INFO=OFF \
  "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]/%/_fuzzer}" >/dev/null

# The code-page conversions also run under a double-byte ANSI code page.
locales=$build/test-locales
[ -f "$locales/zh_CN.GBK/LC_CTYPE" ] || sh tests/support/make_test_locales.sh "$locales"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan_suppressions.txt

# The public JSON test suite, shared with the zemauth tests.
json_test_suite="tests/data/json-test-suite/test_parsing tests/data/json-test-suite/test_transform"
seeds_of() {
  case "$1" in
    converter|notification) echo "fuzz/corpus/notifications fuzz/corpus/notification_oracle $json_test_suite" ;;
    text_conversion) echo "fuzz/corpus/text_conversion" ;;
    sha1) echo "fuzz/corpus/sha1" ;;
    host_calls) echo "fuzz/corpus/host_calls" ;;
    tools_command_line) echo "fuzz/corpus/tools_command_line" ;;
    tools_frame) echo "fuzz/corpus/tools_frame" ;;
  esac
}
# A libFuzzer dictionary of the target's member names, where it has one.
dict_of() {
  case "$1" in
    converter|notification) echo "-dict=fuzz/notifications.dict" ;;
  esac
}
max_len_of() {
  case "$1" in
    converter|notification) echo 65536 ;;
    host_calls|tools_frame) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

# wait_all: waits for every background job; fails when any failed.
wait_all() {
  local failed=0 job
  for job in $(jobs -p); do wait "$job" || failed=1; done
  return $failed
}

# run_target NAME: replay, then fuzz; writes $build/logs/NAME.{log,result,coverage}.
run_target() {
  local name=$1 binary=$build/fuzz/${1}_fuzzer
  local log=$build/logs/$name.log result=$build/logs/$name.result
  local regressions=fuzz/regressions/$name artifacts=$build/artifacts/$name/ work=$build/corpus/$name
  mkdir -p "$artifacts" "$work"
  : >"$log"
  : >"$build/logs/$name.coverage"
  local status=ok executions=0

  local saved=()
  if [ -d "$regressions" ]; then
    while IFS= read -r -d '' file; do saved+=("$file"); done \
      < <(find "$regressions" -type f ! -name README.md -print0 | sort -z)
  fi
  if [ ${#saved[@]} -gt 0 ] &&
    ! LC_ALL=C.UTF-8 "$binary" -timeout=10 -artifact_prefix="$artifacts" "${saved[@]}" >>"$log" 2>&1; then
    status="regression fails"
  fi

  # One run per locale, sharing the time, for the conversions; one run otherwise.
  local runs=("C.UTF-8")
  case "$name" in text_conversion|host_calls|notification) runs=("C.UTF-8" "zh_CN.GBK") ;; esac
  local share=$((seconds / ${#runs[@]}))
  [ "$share" -lt 1 ] && share=1
  # A long run: one worker per core, each making its part of the executions.
  local workers=1 limit=()
  if [ $long = 1 ]; then
    workers=$jobs
    limit=(-runs=$(( (long_runs + workers * ${#runs[@]} - 1) / (workers * ${#runs[@]}) )))
  fi
  local locale worker
  for locale in "${runs[@]}"; do
    for ((worker = 0; worker < workers; worker++)); do
      # shellcheck disable=SC2046  # seed folders split on purpose
      LOCPATH=$locales LC_ALL=$locale "$binary" -max_total_time="$share" -print_final_stats=1 "${limit[@]}" \
        -max_len="$(max_len_of "$name")" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts" $(dict_of "$name") "$work" $(seeds_of "$name") >"$log.$locale.$worker" 2>&1 &
    done
    wait_all || status="finding"
    for ((worker = 0; worker < workers; worker++)); do
      local n
      n=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log.$locale.$worker" | tail -1 | grep -o '[0-9]*$' || echo 0)
      executions=$((executions + n))
      grep -o 'cov: [0-9]* ft: [0-9]*' "$log.$locale.$worker" | tail -1 >>"$build/logs/$name.coverage" || true
      cat "$log.$locale.$worker" >>"$log"
      rm -f "$log.$locale.$worker"
    done
  done

  local found
  found=$(find "$artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \))
  if [ -n "$found" ]; then
    mkdir -p "$regressions"
    cp $found "$regressions/"
    rm -f $found
    status="finding (inputs saved in $regressions)"
  fi
  echo "$executions|${#saved[@]}|$status" >"$result"
}

mkdir -p "$build/logs"
start=$SECONDS
running=0
for name in "${targets[@]}"; do
  if [ $long = 1 ]; then
    run_target "$name"  # each target on every core in turn
    continue
  fi
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=0
if [ $long = 1 ]; then
  echo "Long fuzzing, up to $long_runs executions or ${seconds}s per target, $jobs workers, $((SECONDS - start))s in all:"
else
  echo "Fuzzing, ${seconds}s per target, $((SECONDS - start))s in all:"
fi
for name in "${targets[@]}"; do
  IFS='|' read -r executions replayed status <"$build/logs/$name.result"
  printf '  %-16s %12s executions  %3s regressions replayed  %s\n' "$name" "$executions" "$replayed" "$status"
  if [ $long = 1 ]; then
    # Coverage (edges and features) each worker had reached at its end.
    echo "    coverage per worker: $(sort -u "$build/logs/$name.coverage" | tr '\n' ';' | sed 's/;$//')"
  fi
  if [ "$status" != ok ]; then
    failed=1
    echo "    log: $build/logs/$name.log"
    grep -m 5 -E 'ERROR|SUMMARY|_fuzzer: ' "$build/logs/$name.log" | sed 's/^/    /' || true
  fi
done
exit "$failed"
