#!/usr/bin/env bash
# Lists the files of the tree that differ from its style, changing none:
#   - C and C++: the layout .clang-format gives (clang-format, any recent
#     version); in C++ files, the fixed-width integer types spelled
#     std::int32_t and so on, not int32_t (C files and headers C includes too,
#     those with <stdint.h>, keep the C spelling);
#   - C#: the layout and the style .editorconfig gives (dotnet format of the
#     machine's .NET SDK, over every project of the tree; offline, from the
#     packages the machine has).
#   scripts/check-format.sh [--diff | --fix] [PATH...]   (default: every tracked file)
# --diff also prints what would change; --fix changes the files to the style,
# then checks again. Exits 1 when a file differs, 2 when clang-format or
# dotnet is missing or dotnet format could not load the projects.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=lib/dotnet-format.sh
. "$root/scripts/lib/dotnet-format.sh"

mode=verify
case "${1:-}" in
  --diff) mode=diff; shift ;;
  --fix) mode=fix; shift ;;
esac
clang_format=${CLANG_FORMAT:-$(command -v clang-format || true)}
if [ -z "$clang_format" ]; then
  echo "check-format.sh: clang-format not found (Debian package clang-format; or set CLANG_FORMAT)" >&2
  exit 2
fi

mapfile -t files < <(git ls-files -- "${@:-.}" | grep -E '\.(c|cpp|h)$')
mapfile -t cs_files < <(git ls-files -- "${@:-.}" | grep -E '\.cs$')
# The packages.config host is of the older project format, which dotnet format does
# not restore; its one source file is checked with the PackageReference host.
mapfile -t csharp_projects < <(git ls-files -- '*.csproj' ':!tests/dotnet_framework_consumer/packages_config/*')

# The fixed-width types spelled without std:: in the lines of FILE that are
# neither comments nor preprocessor lines, as "LINE:text"; nothing for C files
# and the headers C includes.
bare_types() {
  case "$1" in *.c) return 1 ;; esac
  grep -qE '^\s*#\s*include\s*<stdint\.h>' "$1" && return 1
  grep -nE '(^|[^:[:alnum:]_])u?int(8|16|32|64)_t\b' "$1" | grep -vE '^[0-9]+:\s*(//|#)'
}

if [ "$mode" = fix ]; then
  for file in "${files[@]}"; do
    [ -f "$file" ] || continue
    "$clang_format" --style=file -i "$file"
    [ -n "$(bare_types "$file")" ] &&
      sed -i -E '/^\s*(\/\/|#)/!s/(^|[^:[:alnum:]_])(u?int(8|16|32|64)_t)\b/\1std::\2/g' "$file"
  done
  if [ ${#cs_files[@]} -gt 0 ]; then
    csharp_format "$root" fix "${cs_files[@]}" || exit
  fi
  exec "$0" "$@"
fi

layout=0
types=0
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  if ! "$clang_format" --style=file "$file" | cmp -s - "$file"; then
    echo "layout: $file"
    [ "$mode" = diff ] && "$clang_format" --style=file "$file" | diff -u "$file" - | sed 's/^/    /'
    layout=$((layout + 1))
  fi
  if bare_types "$file" >/tmp/check-format.$$; then
    echo "types:  $file (int32_t for std::int32_t)"
    [ "$mode" = diff ] && sed 's/^/    /' /tmp/check-format.$$
    types=$((types + 1))
  fi
done
rm -f /tmp/check-format.$$
echo "${#files[@]} C and C++ files checked: $layout differ in layout, $types spell fixed-width types without std::"

csharp_layout=0
csharp_style=0
if [ ${#cs_files[@]} -gt 0 ]; then
  csharp_format "$root" verify "${cs_files[@]}" || exit
  if [ "$mode" = diff ] && [ $((csharp_layout + csharp_style)) -gt 0 ]; then
    csharp_diff "$root" "${cs_files[@]}" || exit
  fi
fi
echo "${#cs_files[@]} C# files checked: $csharp_layout differ in layout, $csharp_style in style"
[ "$layout" -eq 0 ] && [ "$types" -eq 0 ] && [ "$csharp_layout" -eq 0 ] && [ "$csharp_style" -eq 0 ]
