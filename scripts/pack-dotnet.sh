#!/usr/bin/env bash
# Makes the NuGet package ZemLogin (and its symbols package) with dotnet pack,
# from the native build trees that already exist, checks what it holds (the
# strong names and the SDK placement of its targets too), and puts the managed
# assembly where the release archives take it from.
#   scripts/pack-dotnet.sh
# Native trees (scripts/test.sh and scripts/test-windows.sh make them):
#   ZEMLOGIN_BUILD_LINUX  default build                              libKelvara.so
#   ZEMLOGIN_BUILD_WIN32  default build-win/i686-w64-mingw32/build   Kelvara.dll
#   ZEMLOGIN_BUILD_WIN64  default build-win/x86_64-w64-mingw32/build Kelvara.dll
# Output: build/dotnet/nuget/ZemLogin.<version>.nupkg and .snupkg;
# build/dotnet/archive/ (ZemLogin.dll and .xml of netstandard2.0, net8.0/ the same).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
version=$(sed -nE 's/^project\(ZemLogin VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
linux=${ZEMLOGIN_BUILD_LINUX:-$root/build}
win32=${ZEMLOGIN_BUILD_WIN32:-$root/build-win/i686-w64-mingw32/build}
win64=${ZEMLOGIN_BUILD_WIN64:-$root/build-win/x86_64-w64-mingw32/build}
out=$root/build/dotnet/nuget
rm -rf "$out"
mkdir -p "$out"

dotnet pack "$root/bindings/dotnet/src/ZemLogin.csproj" -c Release -o "$out" -nologo -v quiet \
  "-p:ZemLoginLinuxX64Bridge=$linux/bin/libKelvara.so" \
  "-p:ZemLoginWinX86Bridge=$win32/bin/Kelvara.dll" \
  "-p:ZemLoginWinX64Bridge=$win64/bin/Kelvara.dll" \
  "-p:RepositoryCommit=$(git -C "$root" rev-parse HEAD 2>/dev/null || echo unknown)"

package=$out/ZemLogin.$version.nupkg
symbols=$out/ZemLogin.$version.snupkg
[ -f "$package" ] && [ -f "$symbols" ] || { echo "pack-dotnet: no $package and $symbols" >&2; exit 1; }
echo "pack-dotnet: $package"
unzip -Z1 "$package" | grep -vE '^(_rels/|package/|\[Content_Types\]\.xml)' | LC_ALL=C sort | sed 's/^/  /'
echo "pack-dotnet: $symbols"
unzip -Z1 "$symbols" | grep -E '\.pdb$' | LC_ALL=C sort | sed 's/^/  /'

# What the package must hold, and what it must never hold: the simulated SDK.
# The listing is read once: grep -q leaving a pipe early would fail unzip
# with SIGPIPE under pipefail, and the entry would count as missing.
entries=$(unzip -Z1 "$package")
missing=0
for entry in lib/netstandard2.0/ZemLogin.dll lib/netstandard2.0/ZemLogin.xml lib/net8.0/ZemLogin.dll \
             lib/net8.0/ZemLogin.xml runtimes/win-x86/native/Kelvara.dll runtimes/win-x64/native/Kelvara.dll \
             runtimes/linux-x64/native/libKelvara.so buildTransitive/ZemLogin.targets build/ZemLogin.targets \
             README.md THIRD_PARTY_NOTICES.md; do
  grep -qx "$entry" <<<"$entries" || { echo "pack-dotnet: the package lacks $entry" >&2; missing=1; }
done
if grep -qi quonzem <<<"$entries"; then
  echo "pack-dotnet: the package holds an SDK library; it must not" >&2; missing=1
fi
nuspec=$(unzip -p "$package" ZemLogin.nuspec)
for field in "<version>$version</version>" '<license type="expression">MIT</license>' '<readme>README.md</readme>' \
             '<repository type="git"'; do
  grep -qF "$field" <<<"$nuspec" || { echo "pack-dotnet: the nuspec lacks $field" >&2; missing=1; }
done
# Both assemblies strong-named with the repository's key, whose token the README gives.
token=$(sed -nE 's/.*PublicKeyToken=([0-9a-f]{16}).*/\1/p' "$root/bindings/dotnet/README.md" | head -n 1)
signed=$(mktemp -d)
unzip -q -o "$package" 'lib/*/ZemLogin.dll' -d "$signed"
for assembly in "$signed"/lib/*/ZemLogin.dll; do
  name=${assembly#"$signed"/}
  if ! sn -q -v "$assembly" >/dev/null 2>&1; then
    echo "pack-dotnet: $name is not strong-named (or its signature does not verify)" >&2; missing=1
  elif ! sn -T "$assembly" 2>/dev/null | grep -qi "Public Key Token: $token\$"; then
    echo "pack-dotnet: $name is not signed with the key of token $token: $(sn -T "$assembly" 2>&1 | tail -n 1)" >&2
    missing=1
  else
    echo "pack-dotnet: $name strong-named, public key token $token"
  fi
done
rm -rf "$signed"
[ "$missing" = 0 ]

# A declared SDK that does not exist fails a build that produces its runtime and
# is a warning (ZL0001) in one that does not. Rows: framework, runtime identifier,
# the runtime whose SDK is missing, what the build must say.
sdks=$(mktemp -d)
mkdir -p "$sdks/win-x86" "$sdks/win-x64" "$sdks/linux-x64"
touch "$sdks/win-x86/quonzem.dll" "$sdks/win-x64/quonzem.dll" "$sdks/linux-x64/libquonzem.so"
while read -r framework rid absent expected; do
  [ "$rid" = - ] && rid=
  mv "$sdks/$absent" "$sdks/$absent.absent"
  said=$(dotnet msbuild "$root/tests/package_targets/SdkDeclarations.proj" -t:ShowPlacement -nologo -v:m \
    "-p:TargetFrameworkIdentifier=$framework" "-p:RuntimeIdentifier=$rid" "-p:SdkFolder=$sdks" 2>&1) || true
  mv "$sdks/$absent.absent" "$sdks/$absent"
  case $expected in
    error) grep -q "error : ZemLoginSdk .* for $absent: no such file" <<<"$said" ;;
    warning) grep -q "warning ZL0001: ZemLoginSdk .* for $absent: no such file" <<<"$said" && ! grep -q 'error' <<<"$said" ;;
  esac || { echo "pack-dotnet: $framework ${rid:-portable}, no $absent SDK: not $expected:" >&2; echo "$said" >&2; missing=1; }
done <<'ROWS'
.NETCoreApp   win-x64   linux-x64 warning
.NETCoreApp   win-x86   win-x64   warning
.NETCoreApp   linux-x64 linux-x64 error
.NETCoreApp   -         linux-x64 error
.NETFramework -         linux-x64 warning
.NETFramework -         win-x86   error
.NETFramework win7-x64  linux-x64 warning
ROWS
rm -rf "$sdks"
[ "$missing" = 0 ] && echo "pack-dotnet: a missing SDK is an error for a runtime the build produces, else a warning"
[ "$missing" = 0 ]

# The same assembly for the release archives' dotnet/ folder.
archive=$root/build/dotnet/archive
rm -rf "$archive"
mkdir -p "$archive/net8.0"
unzip -q -j -o "$package" 'lib/netstandard2.0/*' -d "$archive"
unzip -q -j -o "$package" 'lib/net8.0/*' -d "$archive/net8.0"
echo "pack-dotnet: the archives' dotnet/ folder: $(cd "$archive" && find . -type f | LC_ALL=C sort | tr '\n' ' ')"
