#!/bin/bash
# Sorts ThreadSanitizer's reports by whose code races, from the logs it wrote (log_path) or
# from standard input.
#
# A report belongs to whoever's code makes one of its racing accesses (or takes one of its
# locks, in a lock-order report). Ours: a source in this repository's framework/, plugins/,
# tools/ or tests/. Mesa's: libGL, Mesa's drivers, llvmpipe. JUCE's: a source in JUCE's
# modules, or a JUCE function the sanitizer names without a source. Frames of the sanitizer
# and of the C and C++ libraries have no owner.
#
# An access is made in our code when one of its top frames is ours (the innermost four, #0
# to #3) and the owned frames above it, if any, are JUCE's data types (juce_core and
# juce_data_structures: a ValueTree, a String, a pointer), which lock nothing for their
# caller: our setStateInformation reading a ValueTree's type is #2, under
# ValueTree::getType and its pointer's operator!=. Such a stack is ours, also where the
# other access lies inside JUCE. Four frames leave room for such a call and the inline
# helpers it reads through; deeper lies JUCE's own work under our calls (a whole restore,
# a listener, a timer). Under JUCE's other parts (its plug-in client, processors, GUI) the
# access is that part's own work, with its own locks: JUCE's client reading its bypass
# flag in a process call our VST entry point made is JUCE's. Otherwise the innermost frame
# of the stack that has an owner decides. Ours outranks Mesa's, Mesa's outranks JUCE's; a
# report with no owner is other. Owners are looked for in the access stacks only: a test
# starts every thread and our code allocates most blocks, so the stacks of thread creation
# and of a location's allocation would make every report ours.
#
# Prints a line per report: its owner, its kind and the frame that decided; for a report
# that is not ours, the innermost frame of our plug-in code (framework/, plugins/) under
# the racing access, if there is one, since a race in JUCE can be our misuse of it. Then
# the count per owner. --full prints each report whole under its line.
#
# Frames of a library that was unloaded and loaded again are left unnamed by the
# sanitizer; they are named here with addr2line from the library found below the folder of
# the first log (the build folder, for logs written there).
#
# Usage: tests/support/tsan-reports.sh [--full] [log files...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd -P)
full=0

if [[ "${1:-}" == --full ]]; then
    full=1
    shift
fi

search=.
[[ $# -gt 0 ]] && search=$(dirname "$1")

awk -v root="$root/" -v full="$full" -v search="$search" -v topFrames=4 '
# Paths with "folder/.." taken out: the debug information names our sources relative to
# the build folder.
function normalised(text) {
    while (sub(/\/[^\/ .][^\/ ]*\/\.\.\//, "/", text))
        ;
    return text
}

function shown(frame,   at) {
    frame = normalised(frame)
    sub(/^ +#[0-9]+ /, "", frame)
    while ((at = index(frame, root)) > 0)
        frame = substr(frame, 1, at - 1) substr(frame, at + length(root))
    return frame
}

# A frame the sanitizer could not name, named from its library: "(library+0xoffset)".
function named(frame,   place, library, offset, command, function_, location) {
    if (frame !~ /^ +#[0-9]+ <null> <null> \([^ ]+\+0x[0-9a-f]+\)$/)
        return frame

    place = frame
    sub(/^.*\(/, "", place)
    sub(/\)$/, "", place)
    library = place
    sub(/\+0x[0-9a-f]+$/, "", library)
    offset = place
    sub(/^.*\+/, "", offset)

    if (! (library in libraryPaths)) {
        libraryPaths[library] = ""
        command = "find \"" search "\" -name \"" library "\" -type f 2>/dev/null"
        command | getline libraryPaths[library]
        close(command)
    }

    if (libraryPaths[library] == "")
        return frame

    command = "addr2line -Cfe \"" libraryPaths[library] "\" " offset
    function_ = location = ""
    command | getline function_
    command | getline location
    close(command)

    if (function_ == "" || function_ == "??")
        return frame

    # An "&" in a C++ name would stand for the matched text in the replacement.
    gsub(/&/, "\\\\&", function_)
    sub(/<null> <null>/, function_ " " location, frame)
    return frame
}

# Whether the source of the frame lies in one of our folders, named from the root or, as the
# sanitizer names them, relative to the build folder.
function inOurFolders(frame, folders,   i, names) {
    frame = normalised(frame)
    split(folders, names, " ")

    for (i in names)
        if (index(frame, root names[i] "/") || index(frame, " ../" names[i] "/"))
            return 1

    return 0
}

function isOurs(frame)       { return inOurFolders(frame, "framework plugins tools tests") }
function isJuceDataType(frame) { return frame ~ /\/modules\/juce_(core|data_structures)\// }
function isOurPlugin(frame)  { return inOurFolders(frame, "framework plugins") }
function isMesa(frame)       { return frame ~ /\((libGL[A-Za-z_]*|libglapi|libgallium|libLLVM|[A-Za-z_]*_dri|libvulkan_lvp)[^ ]*\.so[^ ]*\+0x/ || frame ~ /\/mesa[^ ]*\// }
function isJuce(frame)       { return frame ~ /\/juce[^ ]*\/modules\// || frame ~ /^ +#[0-9]+ (non-virtual thunk to |void )?(juce::|Juce)[^ ]* [^\/]*$/ }

function ownerOf(frame) {
    return isOurs(frame) ? "ours" : isMesa(frame) ? "Mesa" : isJuce(frame) ? "JUCE" : ""
}

function finish(   owner) {
    if (! inReport)
        return

    owner = owners["ours"] != "" ? "ours" : owners["Mesa"] != "" ? "Mesa" : owners["JUCE"] != "" ? "JUCE" : "other"
    count[owner]++
    printf "%-5s %-22s %s\n", owner, kind, owner == "other" ? firstFrame : owners[owner]

    if (owner != "ours" && calledFromOurs != "")
        printf "      under our %s\n", calledFromOurs

    if (full)
        printf "%s\n\n", text

    inReport = 0
}

/^==================$/ { finish(); next }

/^WARNING: ThreadSanitizer: / {
    finish()
    inReport = 1
    text = $0
    split("", owners)
    firstFrame = calledFromOurs = ""
    kind = $0
    sub(/^WARNING: ThreadSanitizer: /, "", kind)
    sub(/ \(pid=[0-9]+\)$/, "", kind)
    next
}

! inReport { next }

# A stack begins under a two-space header that ends in a colon; it is an access stack
# unless it tells where a thread, a mutex or a memory block came from.
/^  [^ #].*:$/ {
    text = text "\n" $0
    accessStack = ! ($0 ~ /created (by|at)/ || $0 ~ /^  Location is/)
    stackOwned = 0
    onlyDataTypesAbove = 1
    next
}

/^ +#[0-9]+ / {
    frame = named($0)
    text = text "\n" frame

    if (! accessStack)
        next

    if (firstFrame == "")
        firstFrame = shown(frame)

    owner = ownerOf(frame)
    number = frame
    sub(/^ +#/, "", number)
    sub(/ .*$/, "", number)

    madeInOurCode = owner == "ours" && number + 0 < topFrames && onlyDataTypesAbove

    if (owner != "" && (! stackOwned || madeInOurCode)) {
        stackOwned = 1
        if (owners[owner] == "")
            owners[owner] = shown(frame)
    }

    if (owner != "" && ! (owner == "JUCE" && isJuceDataType(frame)))
        onlyDataTypesAbove = 0

    if (calledFromOurs == "" && isOurPlugin(frame))
        calledFromOurs = shown(frame)

    next
}

{ text = text "\n" $0 }

END {
    finish()
    printf "reports: ours %d, JUCE %d, Mesa %d, other %d\n", count["ours"], count["JUCE"], count["Mesa"], count["other"]
}
' "$@"
