#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite: native, then the
# Windows builds under Wine. Exits non-zero on any failure.
#   ZEMLOGIN_QUICK=1 scripts/test.sh   runs the native part only
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
failed=()
summary=()

stage() {  # stage NAME COMMAND...: runs one stage, timing it, and remembers failures
  local name=$1; shift
  local start=$SECONDS
  echo "==> $name"
  if "$@"; then
    summary+=("$(printf '%-28s ok     %4ss' "$name" $((SECONDS - start)))")
  else
    summary+=("$(printf '%-28s FAILED %4ss' "$name" $((SECONDS - start)))")
    failed+=("$name")
  fi
}

native_build() {
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build "$root/build" -j"$jobs"
}

native_tests() {
  # A fixed locale, so text the tests expect survives the active code page.
  (cd "$root/build" && LC_ALL=C.UTF-8 ctest -j"$jobs" --output-on-failure)
}

if [ "${ZEMLOGIN_QUICK:-0}" = 1 ]; then
  stage "install (native)" scripts/install-deps.sh native
else
  stage "install" scripts/install-deps.sh
fi
stage "native build" native_build
[ ${#failed[@]} -eq 0 ] && stage "native tests" native_tests

if [ "${ZEMLOGIN_QUICK:-0}" != 1 ] && [ -x scripts/test-windows.sh ]; then
  stage "windows (i686, x86_64)" scripts/test-windows.sh
fi

echo
echo "Stages:"
printf '  %s\n' "${summary[@]}"
if [ ${#failed[@]} -ne 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "All stages passed."
