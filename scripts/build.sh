#!/bin/bash
# Set-up, then builds everything and installs the plug-ins to ~/.vst.
# Usage: scripts/build.sh [build-dir]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

bash "$root/scripts/setup.sh"
cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"
cmake --install "$build"
