#!/usr/bin/env bash
# Generates the API reference of the public headers with Doxygen and fails on
# any Doxygen warning: a public name without documentation fails the run.
#   scripts/docs.sh [OUTPUT_DIR]     (default: build-docs/api; HTML in OUTPUT_DIR/html)
# Needs doxygen (scripts/install-deps.sh native installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-docs/api}
command -v doxygen >/dev/null || { echo "docs: doxygen missing (scripts/install-deps.sh native)" >&2; exit 127; }
version=$(sed -nE 's/^project\(ZemLogin VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
rc=0
ZEMLOGIN_VERSION=$version ZEMLOGIN_DOCS_OUTPUT=$out ZEMLOGIN_DOCS_WARN_AS_ERROR=FAIL_ON_WARNINGS \
  doxygen docs/Doxyfile || rc=$?
if [ -s "$out/warnings.log" ]; then
  echo "docs: Doxygen warnings:" >&2
  cat "$out/warnings.log" >&2
  exit 1
fi
[ "$rc" = 0 ] || { echo "docs: doxygen failed ($rc)" >&2; exit "$rc"; }
echo "docs: API reference in $out/html/index.html"
