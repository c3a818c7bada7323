#!/usr/bin/env bash
# Compiles every C, C++ and C# example of README.md, docs/GUIDE.md and
# bindings/dotnet/README.md exactly as printed, and runs each one that is a
# whole program, against the native tree's bridge and the demo's simulated SDK
# beside it, warning-free under -Wall -Wextra. No server answers, so a login
# ends with the SDK's time-out, except in a program whose usage names HOST:PORT:
# it gets the address of a demo server started for it.
#   scripts/test-doc-examples.sh
#   ZEMLOGIN_BUILD_LINUX   the native tree (default build/)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tree=${ZEMLOGIN_BUILD_LINUX:-$root/build}
tree=$(cd "$tree" && pwd)
work=$tree/doc-examples
rm -rf "$work"
mkdir -p "$work"
[ -e "$tree/bin/libKelvara.so" ] && [ -e "$tree/demo/libquonzem.so" ] ||
  { echo "test-doc-examples: build the native tree first ($tree/bin, $tree/demo)" >&2; exit 1; }
# The demo folder holds the bridge under its SONAME beside the simulated SDK.
export LD_LIBRARY_PATH=$tree/demo LC_ALL=C.UTF-8

# Writes each fenced c, cpp and csharp block of a document to DIR/<name>-<line>.<ext>,
# without the indentation of its fence.
extract() {  # extract DOCUMENT DIR NAME
  awk -v dir="$2" -v name="$3" '
    !inside && match($0, /^ *```(c|cpp|csharp)$/) {
      indent = index($0, "`") - 1
      lang = substr($0, indent + 4)
      ext = lang == "csharp" ? "cs" : lang
      file = dir "/" name "-" NR "." ext
      inside = 1
      next
    }
    inside && $0 ~ /^ *```$/ { inside = 0; close(file); next }
    inside { print substr($0, indent + 1) > file }
  ' "$1"
}
extract README.md "$work" readme
extract docs/GUIDE.md "$work" guide
extract bindings/dotnet/README.md "$work" dotnet-readme

passed=0
failed=()
run_example() {  # run_example NAME COMMAND...: the program must end with 0 within a minute
  # A program whose usage is "HOST:PORT" logs in against a demo server of its own.
  local server_pid="" address
  if grep -q 'HOST:PORT' "$work/$1".*; then
    coproc server { exec "$tree/demo/zemlogin-demo-server" --port 0; }
    server_pid=$server_PID
    read -r address <&"${server[0]}"  # "[demo-server] listening on 127.0.0.1:PORT"
    set -- "$@" "${address##* }"
  fi
  local rc=0
  timeout 60 "${@:2}" >"$work/$1.out" 2>&1 || rc=$?
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; fi
  [ "$rc" -eq 0 ] && return 0
  echo "$1: the example failed when run:"; sed 's/^/    /' "$work/$1.out"
  return 1
}
check() {  # check FILE
  local file=$1 base name
  base=$(basename "$file")
  name=${base%.*}
  case $file in
    *.c)
      if grep -q '^int main' "$file"; then
        cc -std=c11 -Wall -Wextra -Werror -I include "$file" -L "$tree/bin" -lKelvara -o "$work/$name" &&
          run_example "$name" "$work/$name"
      else
        cc -std=c11 -Wall -Wextra -Werror -I include -c "$file" -o "$work/$name.o"
      fi ;;
    *.cpp)
      if grep -q '^int main' "$file"; then
        c++ -std=c++17 -Wall -Wextra -Werror -I include "$file" -L "$tree/bin" -lKelvara -o "$work/$name" &&
          run_example "$name" "$work/$name"
      else
        c++ -std=c++17 -Wall -Wextra -Werror -I include -c "$file" -o "$work/$name.o"
      fi ;;
    *.cs)
      # Every C# example is a whole program (top-level statements) of a project that references the binding.
      mkdir -p "$work/$name"
      cp "$file" "$work/$name/Program.cs"
      cat >"$work/$name/$name.csproj" <<PROJECT
<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup>
    <OutputType>Exe</OutputType>
    <TargetFramework>net10.0</TargetFramework>
    <ImplicitUsings>enable</ImplicitUsings>
    <Nullable>enable</Nullable>
    <TreatWarningsAsErrors>true</TreatWarningsAsErrors>
  </PropertyGroup>
  <ItemGroup>
    <ProjectReference Include="$root/bindings/dotnet/src/ZemLogin.csproj" />
  </ItemGroup>
</Project>
PROJECT
      dotnet build "$work/$name/$name.csproj" -c Release -nologo -v quiet -o "$work/$name/out" >"$work/$name.build" 2>&1 ||
        { grep -E 'error|warning' "$work/$name.build" | sort -u; false; } &&
        run_example "$name" dotnet "$work/$name/out/$name.dll" ;;
  esac
}
for file in "$work"/*.c "$work"/*.cpp "$work"/*.cs; do
  [ -e "$file" ] || continue
  if check "$file"; then
    passed=$((passed + 1))
    echo "ok      $(basename "$file")"
  else
    failed+=("$(basename "$file")")
    echo "FAILED  $(basename "$file")"
  fi
done
echo "documentation examples: $passed passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
