#!/usr/bin/env bash
# Installs the Debian packages Flintvale builds, runs and tests with; installs only what is
# missing, so a machine that has them all is left untouched.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev qt6-qpa-plugins
    libpoppler-private-dev libpoppler-cpp-dev libpolyclipping-dev zlib1g-dev libjpeg62-turbo-dev
    pdftk-java poppler-utils python3 python3-yaswfp time
    fonts-liberation fonts-dejavu-core fonts-urw-base35 python3-fonttools
    libfreetype-dev
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
