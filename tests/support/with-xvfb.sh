#!/bin/bash
# Runs a command on a private Xvfb display. The display number is taken from a high range
# (JUCE falls back to :0 when DISPLAY is unset, so other tests must never find a server
# there); a number already in use makes Xvfb refuse it at once, and the next is tried,
# so parallel runs never share or race for one. Xvfb ends with the command.
#
# The command and Xvfb also get a folder made for this run, removed with it: their own
# HOME, XDG folders and TMPDIR. The user's home stays as it was (editors keep user
# presets below ~/.config, the window system's libraries a dconf cache below ~/.cache),
# and two runs, or runs by two users, never share a file.
#
# The screen is 1280x1024 at 24 bits; KRO_XVFB_SCREEN (WIDTHxHEIGHTxDEPTH) gives another,
# for what depends on the screen's size and shape.
set -euo pipefail

xvfbPid= run=
trap '[[ -n "$xvfbPid" ]] && { kill "$xvfbPid" 2>/dev/null || true; wait "$xvfbPid" 2>/dev/null || true; }
      [[ -n "$run" ]] && rm -rf "$run"' EXIT

base=${TMPDIR:-/tmp}
[[ -d "$base" && -w "$base" ]] || base=/tmp
run=$(mktemp -d "$base/kro-test-XXXXXX")
run=$(cd "$run" && pwd -P)
mkdir -m 700 "$run/home" "$run/tmp" "$run/runtime"
export HOME="$run/home" TMPDIR="$run/tmp" XDG_RUNTIME_DIR="$run/runtime" \
       XDG_CONFIG_HOME="$run/home/.config" XDG_CACHE_HOME="$run/home/.cache" \
       XDG_DATA_HOME="$run/home/.local/share" XDG_STATE_HOME="$run/home/.local/state"

display=$((100 + $$ % 800))

for _ in $(seq 1 50); do
    if [[ -e "/tmp/.X$display-lock" || -e "/tmp/.X11-unix/X$display" ]]; then
        display=$((display + 1))
        continue
    fi

    Xvfb ":$display" -screen 0 "${KRO_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 2>/dev/null &
    xvfbPid=$!

    for _ in $(seq 1 200); do
        [[ -S "/tmp/.X11-unix/X$display" ]] && break
        kill -0 "$xvfbPid" 2>/dev/null || break
        sleep 0.05
    done

    if kill -0 "$xvfbPid" 2>/dev/null && [[ -S "/tmp/.X11-unix/X$display" ]]; then
        export DISPLAY=":$display"
        "$@"
        exit
    fi

    wait "$xvfbPid" 2>/dev/null || true
    xvfbPid=
    display=$((display + 1))
done

echo "No Xvfb display could be started" >&2
exit 1
