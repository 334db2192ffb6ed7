#!/bin/bash
# The set-up's and the build's progress filters show each line while their tool is still
# running, not when its output ends or a buffer fills: a slow producer writes a line, then
# waits for the filter to show what it must before it writes the next.
# Usage: progress_test.sh <repository-root>
set -euo pipefail
source "$1/scripts/progress.sh"

out=$(mktemp)
log=$(mktemp)
trap 'rm -f "$out" "$log"' EXIT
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
Building: at most 3 of the 4 steps left to build, on 2 cores (from nothing: about 11 minutes on 2 cores, 6 on 8)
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

# The set-up's package progress, fed apt-get's output as it comes through a pipe with its status
# lines on it (APT::Status-Fd=1). Each case is a producer: apt-get's lines, paired as slowly takes
# them, and its exit status.

# A first install from nothing. apt-get writes its status lines straight to the descriptor and its
# text through a buffer, so unless its text is flushed line by line, the download's first status
# lines come before the sizes; the download ends in a jump, and the installation's last status
# line counts one action short of 100 %.
first_install() {
    slowly "Reading package lists..."                                                      "" \
           "dlstatus:1:0.0000:Retrieving file 1 of 535"                                    "" \
           "dlstatus:1:0.0000:Retrieving file 1 of 535"                                    "" \
           "0 upgraded, 535 newly installed, 0 to remove and 0 not upgraded."              "  0 upgraded" \
           "Need to get 412 MB of archives."                                               "  Need to get" \
           "After this operation, 1,712 MB of additional disk space will be used."         "  Downloading: 0 %" \
           "Get:1 http://deb.debian.org/debian bookworm/main amd64 libc6 amd64 2.36-9 [2,758 kB]" "" \
           "dlstatus:2:12.4513:Retrieving file 2 of 535"                                   "  Downloading: 10 %" \
           "dlstatus:534:85.2305:Retrieving file 534 of 535 (1s remaining)"                "  Downloading: 85 %" \
           "dlstatus:535:99.6588:Retrieving file 535 of 535"                               "  Downloading: 95 %" \
           "dlstatus:535:100.0000:Retrieving file 535 of 535"                              "  Downloading: 100 %" \
           "Fetched 412 MB in 1min 12s (5,722 kB/s)"                                       "" \
           "pmstatus:dpkg-exec:0.0000:Running dpkg"                                        "  Installing: 0 %" \
           "pmstatus:libc6:0.0925:Unpacking libc6 (amd64)"                                 "" \
           "pmstatus:dpkg-exec:51.6189:Running dpkg"                                       "  Installing: 50 %" \
           "pmstatus:dictionaries-common:99.9077:Installed dictionaries-common (amd64)"    "  Installing: 95 %"
}

# Part of the download already in apt's cache, its text flushed by line; apt revises its total, so
# a percentage goes back once; neither phase's last status line reaches 100 %.
cached_install() {
    slowly "40 upgraded, 230 newly installed, 0 to remove and 131 not upgraded."          "" \
           "Need to get 147 MB/210 MB of archives."                                        "" \
           "After this operation, 796 MB of additional disk space will be used."           "  After this operation" \
           "dlstatus:112:36.0063:Retrieving file 112 of 270"                               "  Downloading: 35 %" \
           "dlstatus:113:34.9012:Retrieving file 113 of 270"                               "" \
           "dlstatus:270:97.8000:Retrieving file 270 of 270"                               "  Downloading: 95 %" \
           "pmstatus:dpkg-exec:0.0000:Running dpkg"                                        "  Installing: 0 %" \
           "pmstatus:xvfb:98.2000:Installed xvfb (amd64)"                                  "  Installing: 95 %"
}

failed_install() {
    slowly "0 upgraded, 1 newly installed, 0 to remove and 0 not upgraded."               "" \
           "Need to get 36.0 kB of archives."                                              "" \
           "After this operation, 86.0 kB of additional disk space will be used."          "" \
           "dlstatus:1:100.0000:Retrieving file 1 of 1"                                    "  Downloading: 100 %" \
           "pmstatus:dpkg-exec:0.0000:Running dpkg"                                        "  Installing: 0 %" \
           "pmstatus:xauth:50.0000:Unpacking xauth (amd64)"                                "  Installing: 50 %" \
           "pmerror:xauth:50.0000:trying to overwrite '/usr/bin/xauth'"                    "" \
           "E: Sub-process /usr/bin/dpkg returned an error code (1)"                       "" || return
    return 100
}

failed_download() {
    slowly "0 upgraded, 1 newly installed, 0 to remove and 0 not upgraded."               "" \
           "Need to get 36.0 kB of archives."                                              "" \
           "After this operation, 86.0 kB of additional disk space will be used."          "" \
           "dlstatus:1:0.0000:Retrieving file 1 of 1"                                      "  Downloading: 0 %" \
           "dlstatus:1:41.2000:Retrieving file 1 of 1"                                     "  Downloading: 40 %" \
           "E: Failed to fetch http://deb.debian.org/debian/pool/main/x/xauth.deb  404  Not Found" "" || return
    return 100
}

# The lines shown for a phase's steps from <first> to <last> %.
steps() {
    local percent
    for ((percent = $2; percent <= $3; percent += 5)); do printf '  %s: %d %%\n' "$1" "$percent"; done
}

sizes_of_first=$(printf '  %s\n' "0 upgraded, 535 newly installed, 0 to remove and 0 not upgraded." \
                                   "Need to get 412 MB of archives." \
                                   "After this operation, 1,712 MB of additional disk space will be used.")
sizes_of_cached=$(printf '  %s\n' "40 upgraded, 230 newly installed, 0 to remove and 131 not upgraded." \
                                    "Need to get 147 MB/210 MB of archives." \
                                    "After this operation, 796 MB of additional disk space will be used.")
sizes_of_one=$(printf '  %s\n' "0 upgraded, 1 newly installed, 0 to remove and 0 not upgraded." \
                                 "Need to get 36.0 kB of archives." \
                                 "After this operation, 86.0 kB of additional disk space will be used.")

# producer | its exit status | what the set-up shows: the sizes before any percentage, each phase's
# steps in order and none skipped, from the first apt reports to 100 % once the phase is over (the
# installation only when apt-get succeeds)
packages_cases=(
    "first_install|0|$sizes_of_first
$(steps Downloading 0 100)
$(steps Installing 0 100)"
    "cached_install|0|$sizes_of_cached
$(steps Downloading 35 100)
$(steps Installing 0 100)"
    "failed_install|100|$sizes_of_one
$(steps Downloading 100 100)
$(steps Installing 0 50)"
    "failed_download|100|$sizes_of_one
$(steps Downloading 0 40)"
)

for case in "${packages_cases[@]}"; do
    IFS='|' read -r producer expected_status _ <<<"$case"
    expected=${case#*|*|}
    : >"$log"
    status=0
    show_package_progress "$log" "$producer" >"$out" || status=$?
    check "packages, $producer" "$expected"

    if ((status != expected_status)); then
        echo "FAILED: packages, $producer: returned $status, not $expected_status" >&2
        ((++failures))
    fi

    # The log keeps apt-get's whole output, status lines and errors included (run again, the
    # producer finds what it waits for already shown).
    cmp -s "$log" <("$producer") || { echo "FAILED: packages, $producer: the log lacks lines" >&2; ((++failures)); }
done

# Counts as the set-up and the build write them: "Installing 1 package", "on 8 cores".
for row in "1 package|1 package" "9 package|9 packages" "1 core|1 core" "8 core|8 cores"; do
    IFS='|' read -r count expected <<<"$row"
    counted $count >"$out"
    check "counted $count" "$expected"
done

exit $((failures > 0))
