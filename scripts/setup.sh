#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, once; safe to run again.
# It touches only the system's package set and the project's own Wine prefix under build/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

packages=(
    cmake make clang llvm googletest xvfb xauth imagemagick
    zlib1g-dev libz-mingw-w64-dev
    libmp3lame-dev
    mingw-w64 g++-mingw-w64-i686 wine wine32:i386 wine64
    libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386
    gstreamer1.0-plugins-base:i386 gstreamer1.0-plugins-good:i386
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo_cmd[@]}" dpkg --add-architecture i386
    fi
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

"$here/wine-prefix.sh"
