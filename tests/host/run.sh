#!/bin/sh
# usage: run.sh <plugin-folder> <plugin name or unique id> [param-index] [value]

T=$(mktemp -d /tmp/ardour-probe/run.XXXXXX)
mkdir -p "$T/home"
HOME="$T/home" XDG_CONFIG_HOME="$T/home/.config" XDG_CACHE_HOME="$T/home/.cache" \
XDG_DATA_HOME="$T/home/.local/share" \
LXVST_PATH="$1" VST_PATH=/nonexistent VST3_PATH=/nonexistent LV2_PATH=/nonexistent LADSPA_PATH=/nonexistent \
PROBE_VST_DIR="$1" PROBE_PLUGIN="$2" PROBE_PARAM="${3:-0}" PROBE_VALUE="${4:-0.25}" \
PROBE_SESSION_DIR="$T/session" \
timeout -k 5 60 ardour7-lua /tmp/ardour-probe/vst2probe.lua </dev/null && rc=0 || rc=$?

rm -rf "$T"
exit $rc
