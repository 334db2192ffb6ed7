#!/bin/bash
# The set-up's and the build's progress filters show each line while their tool is still
# running, not when its output ends or a buffer fills: a slow producer writes a line, then
# waits for the filter to show what it must before it writes the next.
# Usage: progress_test.sh <repository-root>
set -euo pipefail
source "$1/scripts/progress.sh"

out=$(mktemp)
trap 'rm -f "$out"' EXIT
failures=0

# Arguments in pairs: a line to write, and the text the filter must have shown once it has
# read that line (empty where it shows nothing new).
slowly() {
    while (($# > 0)); do
        printf '%s\n' "$1"

        if [[ -n $2 ]]; then
            for ((i = 0; i < 100; ++i)); do
                grep -qF -- "$2" "$out" && break
                sleep 0.05
            done

            grep -qF -- "$2" "$out" || { echo "not shown while the producer waited: $2" >&2; return 1; }
        fi

        shift 2
    done
}

check() {
    local name=$1 expected=$2

    if [[ $(<"$out") != "$expected" ]]; then
        echo "FAILED: $name; shown:" >&2
        cat "$out" >&2
        ((++failures))
    else
        echo "ok: $name"
    fi
}

slowly "[1/3] Generating juce_binarydata" "[1/3] Generating" \
       "[2/3] Building CXX object a.o"    "[2/3] Building" \
       "[3/3] Linking CXX module KRO-LV.so" "[3/3] Linking" \
    | show_build_progress 4 2 >"$out" || ((++failures))
check "build, most steps left" "[1/3] Generating juce_binarydata
Building: at most 3 of the 4 steps left to build, on 2 cores (from nothing: about 9 minutes on 2 cores, 6 on 8)
[2/3] Building CXX object a.o
[3/3] Linking CXX module KRO-LV.so"

slowly "ninja: Entering directory \`build'" "Entering" \
       "[1/1] Linking CXX module KRO-LV.so" "Building: at most 1 of the 400" \
    | show_build_progress 400 8 >"$out" || ((++failures))
check "build, few steps left" "ninja: Entering directory \`build'
Building: at most 1 of the 400 steps left to build, on 8 cores
[1/1] Linking CXX module KRO-LV.so"

printf 'ninja: no work to do.' | show_build_progress 400 8 >"$out"
check "build, nothing left (and a last line without its newline)" "ninja: no work to do.
Building: nothing left to build"

slowly "Reading package lists..."                           "" \
       "Need to get 1,024 kB of archives."                  "  Need to get 1,024 kB" \
       "dlstatus:1:2.5:Retrieving file 1 of 4"              "  Downloading: 0 %" \
       "dlstatus:2:3.9:Retrieving file 2 of 4"              "" \
       "dlstatus:3:51.0:Retrieving file 3 of 4: a:b"        "  Downloading: 50 %" \
       "pmstatus:dpkg-exec:0:Running dpkg"                  "  Installing: 0 %" \
       "pmstatus:libfoo:100:Installed libfoo"               "  Installing: 100 %" \
    | show_package_progress >"$out" || ((++failures))
check "packages" "  Need to get 1,024 kB of archives.
  Downloading: 0 %
  Downloading: 50 %
  Installing: 0 %
  Installing: 100 %"

exit $((failures > 0))
