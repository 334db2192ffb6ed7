#!/bin/bash
# Installs what building and testing need on Debian 12. Only missing packages are
# fetched. No recommended packages: one of JUCE's would put a foreign VST 2.4 header on
# the include path.
set -euo pipefail

# Everything the build, the tests and the benchmarks need, in one list.
packages=(
    build-essential cmake ninja-build ccache pkg-config
    googletest libgtest-dev libbenchmark-dev
    juce-modules-source libpng-dev libjpeg-dev
    dpf-plugins-vst zam-plugins lsp-plugins-vst ardour
    xvfb xauth libgl1-mesa-dri
    fonts-manrope libfreetype-dev
    libx11-dev libxtst-dev libgl-dev
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
    echo "All ${#packages[@]} packages are installed."
    exit 0
fi

echo "Missing packages (${#missing[@]}): ${missing[*]}"

if ((EUID != 0)); then
    echo >&2
    echo "Installing them needs root. Run this once as root, then run your command again:" >&2
    echo >&2
    echo "    sudo bash scripts/setup.sh" >&2
    echo >&2
    echo "or, without sudo: su -c 'bash scripts/setup.sh'" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
echo "Updating the package lists..."
apt-get update

# apt-get says how much it will download and how much disk the packages take, then
# shows its progress; with dependencies this is about six minutes on a fresh system.
echo "Installing ${#missing[@]} packages and their dependencies..."
apt-get install -y --no-install-recommends "${missing[@]}"
