#!/bin/bash
# Runs a command on a private Xvfb display. Xvfb picks a free display number itself
# (-displayfd), so parallel test runs never race for one; it ends with the command.
set -euo pipefail

displayFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayFile" 2>/dev/null &
xvfbPid=$!
trap 'kill "$xvfbPid" 2>/dev/null || true; wait "$xvfbPid" 2>/dev/null || true; rm -f "$displayFile"' EXIT

for _ in $(seq 1 200); do
    [[ -s "$displayFile" ]] && break
    kill -0 "$xvfbPid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.05
done

[[ -s "$displayFile" ]] || { echo "Xvfb gave no display" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$displayFile")"
export DISPLAY
"$@"
