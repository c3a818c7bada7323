# Sourced by scripts/check-format.sh: dotnet format (of the machine's .NET SDK)
# over the tree's C# files, with the layout and the style .editorconfig gives.
#
#   csharp_format ROOT MODE FILE...
#
# FILE: sources of the projects, relative to ROOT. MODE verify prints
# "layout: FILE" or "style:  FILE (RULE...)" for each file that differs and
# adds their number to `csharp_layout` and `csharp_style`; MODE fix rewrites
# the files instead.
# Returns 2 when dotnet format could not run (no SDK, the projects would not
# load or restore), printing why. Every tracked project is loaded, in one
# solution written to ROOT/build/dotnet/format; the packages they restore come
# from the machine's NuGet cache and sources. Set `csharp_projects` first (the
# .csproj paths relative to ROOT): the list is not read from git, so that the
# function also runs on a copy of the tree.
#
#   csharp_diff ROOT FILE...
#
# Prints what fix would change, as a diff per file, from a copy of the
# projects; ROOT is not touched.

csharp_format() {
  local root=$1 mode=$2
  shift 2
  local dotnet=${DOTNET:-$(command -v dotnet || true)}
  if [ -z "$dotnet" ]; then
    echo "check-format.sh: dotnet not found (the .NET SDK; or set DOTNET)" >&2
    return 2
  fi
  local work=$root/build/dotnet/format
  mkdir -p "$work"
  {
    echo "<Solution>"
    printf '  <Project Path="%s" />\n' "${csharp_projects[@]/#/$root/}"
    echo "</Solution>"
  } >"$work/format.slnx"
  local verify=() rc=0
  [ "$mode" = verify ] && verify=(--verify-no-changes)
  # A project that does not choose its output folders (a host's, like the
  # package consumer) keeps them out of the sources.
  (cd "$root" && ArtifactsPath=$work "$dotnet" format style "$work/format.slnx" "${verify[@]}" \
    --include "$@" >"$work/style.log" 2>&1) || rc=$?
  if [ "$rc" -eq 0 ] || [ "$rc" -eq 2 ]; then
    rc=0
    # From the projects, not --folder: a walk of the tree would enter the build
    # trees (a Wine prefix links the file system's root).
    (cd "$root" && ArtifactsPath=$work "$dotnet" format whitespace "$work/format.slnx" "${verify[@]}" \
      --include "$@" >"$work/layout.log" 2>&1) || rc=$?
  fi
  if [ "$rc" -ne 0 ] && [ "$rc" -ne 2 ]; then
    echo "check-format.sh: dotnet format failed (exit $rc):" >&2
    cat "$work/style.log" "$work/layout.log" 2>/dev/null | sed 's/^/    /' >&2
    return 2
  fi
  [ "$mode" = verify ] || return 0

  # Lines "FILE(LINE,COLUMN): error RULE: text [PROJECT]"; WHITESPACE is the layout's.
  local pattern="s#^$root/([^(]+)\\([0-9]+,[0-9]+\\): (error|warning|info) ([A-Za-z]+[0-9]*): .*#\\1 \\3#p"
  local file rules
  while read -r file; do
    echo "layout: $file"
    csharp_layout=$((csharp_layout + 1))
  done < <(sed -nE "$pattern" "$work/layout.log" | cut -d' ' -f1 | sort -u)
  while read -r file rules; do
    echo "style:  $file ($rules)"
    csharp_style=$((csharp_style + 1))
  done < <(sed -nE "$pattern" "$work/style.log" | sort -u |
    awk '$1 != file { if (file != "") print file, rules; file = $1; rules = $2; next }
         { rules = rules " " $2 } END { if (file != "") print file, rules }')
}

csharp_diff() {
  local root=$1
  shift
  local copy
  copy=$(mktemp -d)
  # The projects with what they read: the folders of the projects, the settings
  # above them, the release version in CMakeLists.txt and .editorconfig.
  local folders=("${csharp_projects[@]%/*}")
  (cd "$root" && git ls-files -z -- .editorconfig CMakeLists.txt '*Directory.Build.*' "${folders[@]}" |
    xargs -0 cp --parents -t "$copy")
  (cd "$root" && cp --parents -t "$copy" -- "$@")
  local status=0
  csharp_format "$copy" fix "$@" || status=$?
  if [ "$status" -eq 0 ]; then
    local file
    for file in "$@"; do
      cmp -s "$root/$file" "$copy/$file" ||
        diff -u --label "$file" --label "$file (fixed)" "$root/$file" "$copy/$file" | sed 's/^/    /'
    done
  fi
  rm -rf "$copy"
  return "$status"
}
