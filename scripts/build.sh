#!/bin/bash
# Set-up, then builds everything and installs the plug-ins to ~/.vst.
# Usage: scripts/build.sh [build-dir]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

bash "$root/scripts/setup.sh"
cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release

# Ninja counts [done/left] as it goes; before its first step the build says how many of
# all the steps are left to build.
steps=$(ninja -C "$build" -t commands | wc -l)
source "$root/scripts/progress.sh"
cmake --build "$build" | show_build_progress "$steps" "$(nproc)"
cmake --install "$build"
