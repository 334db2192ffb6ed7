#!/bin/bash
# Installs what building and testing need on Debian 12. Only missing packages are
# fetched. No recommended packages: one of JUCE's would put a foreign VST 2.4 header on
# the include path.
set -euo pipefail

# Everything the build, the tests and the benchmarks need, in one list.
packages=(
    build-essential cmake ninja-build ccache pkg-config
    googletest libgtest-dev libbenchmark-dev
    juce-modules-source libpng-dev libjpeg-dev
    dpf-plugins-vst zam-plugins lsp-plugins-vst ardour
    xvfb xauth libgl1-mesa-dri
    fonts-manrope libfreetype-dev
    libx11-dev libxtst-dev libgl-dev
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
    echo "All ${#packages[@]} packages are installed."
    exit 0
fi

echo "Missing packages (${#missing[@]}): ${missing[*]}"

if ((EUID != 0)); then
    # A new Debian 12 has no sudo unless it was set up for it; su always works.
    root=$(cd "$(dirname "$0")/.." && pwd)
    echo >&2
    echo "Installing them needs root. From the repository's root ($root), run once" >&2
    echo >&2
    echo "    su -c 'bash scripts/setup.sh'" >&2
    echo >&2
    echo "(or, where sudo is set up: sudo bash scripts/setup.sh), then run your command again." >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
log=$(mktemp -t kro-setup-XXXXXX.log)
echo "Updating the package lists..."
apt-get update >"$log" 2>&1 || { cat "$log" >&2; exit 1; }

# apt-get's own output (about a thousand lines) goes to the log; what shows is its size
# summary and its progress (progress.sh). stdbuf has apt-get flush its text line by line,
# so the summary shows when apt-get writes it, not when its buffer fills.
source "$(dirname "$0")/progress.sh"
echo "Installing $(counted ${#missing[@]} package), dependencies included (full output: $log)"

if ! show_package_progress "$log" stdbuf -oL \
        apt-get install -y --no-install-recommends -o APT::Status-Fd=1 "${missing[@]}"; then
    echo "Installing the packages failed; the end of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
fi
echo "All ${#packages[@]} packages are installed."
