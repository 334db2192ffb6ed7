#!/bin/bash
# Set-up, then builds everything and installs the plug-ins to ~/.vst.
# Usage: scripts/build.sh [build-dir]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

bash "$root/scripts/setup.sh"
cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release

# Ninja counts [done/left] as it goes. Before its first step, say how many of all the
# steps are left to build, and what a build from nothing costs when that is most of them.
# The embedded resources are generated anew on every configure and usually change
# nothing, so their step does not count: what comes after it is the real work.
steps=$(ninja -C "$build" -t commands | wc -l)
cmake --build "$build" | awk -v all="$steps" -v cores="$(nproc)" '
    ! told && /^\[[0-9]+\/[0-9]+\]/ && ! /globbed directories|Re-running CMake|Generating juce_binarydata/ {
        split(substr($0, 2, index($0, "]") - 2), count, "/")
        printf "Building: at most %d of the %d steps left to build, on %d cores", count[2], all, cores
        if (count[2] > all / 2) printf " (from nothing: about 9 minutes on 2 cores, 5 on 8)"
        print ""
        told = 1
    }
    { print; fflush() }
    END { if (! told) print "Building: nothing left to build" }'
cmake --install "$build"
