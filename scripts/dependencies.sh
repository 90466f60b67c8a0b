#!/usr/bin/env bash
# Installs the Debian packages Flintvale builds, runs and tests with; installs only what is
# missing, so a machine that has them all is left untouched.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config help2man
    qt6-base-dev libgl-dev qt6-qpa-plugins
    libpoppler-private-dev libpoppler-cpp-dev libpolyclipping-dev libfreetype-dev zlib1g-dev
    libjpeg62-turbo-dev libcli11-dev liblzma-dev
    pdftk-java poppler-utils python3 python3-yaswfp time xz-utils
    fonts-liberation fonts-dejavu-core
    chromium nodejs python3-numpy python3-pil python3-fonttools fonts-urw-base35
    clang-14 libclang-rt-14-dev
)
# Debian's npm conflicts with Node.js builds that bundle their own; ask for it only when absent.
command -v npm >/dev/null || packages+=(npm)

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

# The picture tests play movies in Ruffle inside chromium, driven by playwright-core; both
# come from npm at the versions the lock file pins.
player=$(cd "$(dirname "$0")/.." && pwd)/tests/tools/pdf2swf/player
installed=$player/node_modules/.installed-lock.json
if ! cmp -s "$player/package-lock.json" "$installed"; then
    (cd "$player" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$player/package-lock.json" "$installed"
fi
