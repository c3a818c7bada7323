#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz and runs them: first every saved
# regression input, then fuzzing from the seed corpus for a bounded time.
#   scripts/fuzz.sh [TARGET|all] [SECONDS]     (default: all, 60 s each)
# Targets: converter notification text_conversion sha1. Targets run side by side,
# as many at once as there are cores. New crash, leak, timeout and out-of-memory
# inputs are copied into fuzz/regressions/<target>/, which every later run
# replays. Prints each target's executions; exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-fuzz
targets_all=(converter notification text_conversion sha1)
want=${1:-all}
seconds=${2:-${ZEMLOGIN_FUZZ_SECONDS:-60}}
jobs=$(nproc)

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
  "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]/%/_fuzzer}" >/dev/null

# The code-page conversions also run under a double-byte ANSI code page.
locales=$build/test-locales
[ -f "$locales/zh_CN.GBK/LC_CTYPE" ] || sh tests/support/make_test_locales.sh "$locales"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan_suppressions.txt

seeds_of() {
  case "$1" in
    converter|notification) echo "fuzz/corpus/notifications fuzz/corpus/json-test-suite" ;;
    text_conversion) echo "fuzz/corpus/text_conversion" ;;
    sha1) echo "fuzz/corpus/sha1" ;;
  esac
}
max_len_of() {
  case "$1" in
    converter|notification) echo 65536 ;;
    *) echo 4096 ;;
  esac
}

# run_target NAME: replay, then fuzz; writes $build/logs/NAME.{log,result}.
run_target() {
  local name=$1 binary=$build/fuzz/${1}_fuzzer
  local log=$build/logs/$name.log result=$build/logs/$name.result
  local regressions=fuzz/regressions/$name artifacts=$build/artifacts/$name/ work=$build/corpus/$name
  mkdir -p "$artifacts" "$work"
  : >"$log"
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
  [ "$name" = text_conversion ] && runs=("C.UTF-8" "zh_CN.GBK")
  local share=$((seconds / ${#runs[@]}))
  [ "$share" -lt 1 ] && share=1
  local locale
  for locale in "${runs[@]}"; do
    # shellcheck disable=SC2046  # seed folders split on purpose
    if ! LOCPATH=$locales LC_ALL=$locale "$binary" -max_total_time="$share" -print_final_stats=1 \
      -max_len="$(max_len_of "$name")" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts" "$work" $(seeds_of "$name") >>"$log" 2>&1; then
      status="finding"
    fi
    local n
    n=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo 0)
    executions=$((executions + n))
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
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=0
echo "Fuzzing, ${seconds}s per target, $((SECONDS - start))s in all:"
for name in "${targets[@]}"; do
  IFS='|' read -r executions replayed status <"$build/logs/$name.result"
  printf '  %-16s %12s executions  %3s regressions replayed  %s\n' "$name" "$executions" "$replayed" "$status"
  if [ "$status" != ok ]; then
    failed=1
    echo "    log: $build/logs/$name.log"
    grep -m 5 -E 'ERROR|SUMMARY|_fuzzer: ' "$build/logs/$name.log" | sed 's/^/    /' || true
  fi
done
exit "$failed"
