#!/usr/bin/env bash
# Installs what korvane needs on Debian (when run as root and something is missing), then
# configures and builds it. Usage: scripts/setup.sh [build-dir] [extra cmake options...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
shift || true

# fonts-noto-core and fonts-noto-mono (the fonts-noto family's Noto Sans Mono): the display and
# print font tests must hold where that family is installed, as on many desktops.
packages=(build-essential cmake qt6-base-dev libcups2-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-noto-core fonts-noto-mono)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "Missing packages: ${missing[*]}" >&2
        echo "Run as root, or: sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
