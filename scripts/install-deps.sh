#!/usr/bin/env bash
# Installs the Debian packages the build needs, skipping what is already present.
#   scripts/install-deps.sh [native] [windows] [sanitizers] [bench] [dotnet]
# With no argument everything is installed.
set -euo pipefail

want=("$@")
[ ${#want[@]} -eq 0 ] && want=(native windows sanitizers bench dotnet)

pkgs=()
for w in "${want[@]}"; do
  case "$w" in
    # python3 runs tools/codegen, which writes the per-event and per-request code from the tables.
    native)     pkgs+=(cmake g++ make pkg-config python3 libjsoncpp-dev googletest libgtest-dev libgmock-dev libssl-dev locales libedit-dev libre2-dev doxygen clang-format) ;;
    windows)    pkgs+=(cmake make g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 wine32:i386 dpkg-dev googletest llvm lld clang) ;;
    sanitizers) pkgs+=(clang libclang-rt-14-dev) ;;
    # matplotlib draws the growth series of docs/PERFORMANCE.md (bench/plots.py).
    bench)      pkgs+=(libbenchmark-dev python3-matplotlib) ;;
    # The .NET SDK is the machine's; Mono runs the netstandard2.0 suite (mono-devel has its
    # facades, and sn, which makes and checks strong names); a native-AOT publish links with
    # clang against zlib; Xvfb is the display of the WinForms host under Wine.
    dotnet)     pkgs+=(mono-runtime mono-devel unzip clang zlib1g-dev xvfb xauth) ;;
    *) echo "install-deps: unknown group '$w'" >&2; exit 2 ;;
  esac
done

sudo_() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

need_i386=0
missing=()
for p in "${pkgs[@]}"; do
  [[ "$p" == *:i386 ]] && need_i386=1
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$need_i386" = 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo_ dpkg --add-architecture i386
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
sudo_ apt-get update -qq
sudo_ apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
