#!/usr/bin/env bash
# Lists the C and C++ files of the tree that differ from its style, changing none:
#   - the layout .clang-format gives (clang-format, any recent version);
#   - in C++ files, the fixed-width integer types spelled std::int32_t and so on,
#     not int32_t (C files and headers C includes too, those with <stdint.h>,
#     keep the C spelling).
#   scripts/check-format.sh [--diff] [PATH...]   (default: every tracked file)
# --diff also prints what would change. Exits 1 when a file differs, 2 when
# clang-format is missing.
set -uo pipefail
cd "$(dirname "$0")/.."

show_diff=0
if [ "${1:-}" = "--diff" ]; then
  show_diff=1
  shift
fi
clang_format=${CLANG_FORMAT:-$(command -v clang-format || true)}
if [ -z "$clang_format" ]; then
  echo "check-format.sh: clang-format not found (Debian package clang-format; or set CLANG_FORMAT)" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  mapfile -t files < <(git ls-files -- "$@" | grep -E '\.(c|cpp|h)$')
else
  mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h')
fi

layout=0
types=0
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  if ! "$clang_format" --style=file "$file" | cmp -s - "$file"; then
    echo "layout: $file"
    [ "$show_diff" = 1 ] && "$clang_format" --style=file "$file" | diff -u "$file" - | sed 's/^/    /'
    layout=$((layout + 1))
  fi
  case "$file" in
    *.c) ;;
    *)
      grep -qE '^\s*#\s*include\s*<stdint\.h>' "$file" && continue
      if grep -nE '(^|[^:[:alnum:]_])u?int(8|16|32|64)_t\b' "$file" | grep -vE '^[0-9]+:\s*(//|#)' >/tmp/check-format.$$; then
        echo "types:  $file (int32_t for std::int32_t)"
        [ "$show_diff" = 1 ] && sed 's/^/    /' /tmp/check-format.$$
        types=$((types + 1))
      fi
      ;;
  esac
done
rm -f /tmp/check-format.$$

echo "${#files[@]} files checked: $layout differ in layout, $types spell fixed-width types without std::"
[ "$layout" -eq 0 ] && [ "$types" -eq 0 ]
