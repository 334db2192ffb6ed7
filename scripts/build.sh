#!/bin/bash
# Set-up, then builds everything and installs the plug-ins to ~/.vst.
# Usage: scripts/build.sh [build-dir]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

bash "$root/scripts/setup.sh"
cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release

# Ninja counts [done/total] as it goes; say first how much a build from nothing has to do.
steps=$(ninja -C "$build" -t commands | wc -l)
echo "Building: $steps steps from nothing on $(nproc) cores (about 17 minutes on 2 cores, 6 to 10 on 8); steps already done are skipped"
cmake --build "$build"
cmake --install "$build"
