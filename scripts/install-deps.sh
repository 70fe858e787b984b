#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds and tests with, skipping those already
# installed. Run as root; otherwise it prints the command to run and fails.
set -euo pipefail

# The one list of packages. One package per line; add new ones here.
PACKAGES=(
    build-essential
    cmake
    pkg-config
    libsdl2-dev
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    libcli11-dev
    libpng-dev
    libsndfile1-dev
    libavformat-dev
    libavcodec-dev
    libavutil-dev
    libswresample-dev
    libswscale-dev
    ffmpeg
    libncurses-dev
    nlohmann-json3-dev
    libimgui-dev
    tmux
    sox
    xvfb
    xauth
    x11-utils
    imagemagick
    clang
    libclang-rt-14-dev
    clang-format
    shellcheck
    libsoxr-dev
    emscripten
    chromium
)

is_installed() {
    [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" == "install ok installed" ]]
}

missing=()
for package in "${PACKAGES[@]}"; do
    is_installed "$package" || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

install_command="apt-get install -y --no-install-recommends ${missing[*]}"
if ((EUID != 0)); then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them as root with:" >&2
    echo "    apt-get update && $install_command" >&2
    exit 1
fi

echo "Installing missing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
$install_command
