#!/bin/bash
# Cross-checks a plug-in of ours in Ardour, which was not built with our VST 2.4 header:
# Ardour must list and load it, and see the name, unique ID and parameter count that we
# expect. Parameter 0 is set and must read back unchanged.
# Usage: crosscheck.sh <plugin.so> <name> <four-char-id> <parameter-count> <value>
set -euo pipefail
plugin=$1 name=$2 code=$3 params=$4 value=$5
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/vst"
cp "$plugin" "$work/vst/"
# Ardour trusts its scan cache only when the library is older than the cache, to the second:
# a copy made in the same second as the scan would be left out of the list.
touch -d "@$(( $(date +%s) - 60 ))" "$work/vst/$(basename "$plugin")"

uid=$(printf '%d' "0x$(printf '%s' "$code" | od -An -tx1 | tr -d ' \n')")

output=$(env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
    XDG_DATA_HOME="$work/home/.local/share" \
    LXVST_PATH="$work/vst" VST_PATH=/nonexistent VST3_PATH=/nonexistent LV2_PATH=/nonexistent LADSPA_PATH=/nonexistent \
    PROBE_VST_DIR="$work/vst" PROBE_PLUGIN="$name" PROBE_SESSION_DIR="$work/session" PROBE_PARAM=0 PROBE_VALUE="$value" \
    timeout -k 5 120 ardour7-lua "$here/lxvst_probe.lua" </dev/null 2>"$work/stderr") || {
    echo "$output"; cat "$work/stderr" >&2; echo "ardour7-lua failed" >&2; exit 1; }
echo "$output"

expect() {
    grep -qxF -- "$1" <<<"$output" || { echo "expected line: $1" >&2; exit 1; }
}
expect "PLUGIN_COUNT 1"
grep -q "^INSTANCE name=$name uid=$uid " <<<"$output" || { echo "expected $name with unique ID $uid" >&2; exit 1; }
expect "PARAM_COUNT $params"
expect "$(printf 'SET 0 %.6f READBACK %.6f' "$value" "$value")"
expect "PROBE_OK"
