#!/usr/bin/env bash
# Adds deb-src entries mirroring the machine's own Debian sources, so that
# `apt-get source` works; leaves every existing sources file as it is.
set -euo pipefail

src_list=/etc/apt/sources.list.d/zemlogin-src.sources
base_list=/etc/apt/sources.list.d/debian.sources
[ -f "$src_list" ] && exit 0
[ -f "$base_list" ] || { echo "enable-deb-src: $base_list not found" >&2; exit 1; }

sudo_() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

# Same URIs, suites, components and keys; only the type changes.
tmp=$(mktemp)
sed -e '/^#/d' -e 's/^Types:.*/Types: deb-src/' "$base_list" >"$tmp"
sudo_ install -m 0644 "$tmp" "$src_list"
rm -f "$tmp"
sudo_ apt-get update -qq
