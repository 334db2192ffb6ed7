#!/bin/bash
# Installs what building and testing need on Debian 12 (run as root). Only missing
# packages are fetched. No recommended packages: one of JUCE's would put a foreign
# VST 2.4 header on the include path.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    googletest libgtest-dev libbenchmark-dev
    juce-modules-source libpng-dev libjpeg-dev
    dpf-plugins-vst zam-plugins lsp-plugins-vst ardour
    xvfb xauth libgl1-mesa-dri
    fonts-manrope libfreetype-dev
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
