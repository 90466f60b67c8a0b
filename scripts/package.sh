#!/usr/bin/env bash
# Builds the Debian package from the tree with dpkg-buildpackage and checks it with lintian,
# desktop-file-validate and appstreamcli. The build works on a copy of the tree's files in
# build-package/, where the package and its companions land, so build/ and the working tree
# are left as they are.
# Installs what is missing first: the packaging tools and the Build-Depends of debian/control.
# DEB_BUILD_OPTIONS passes through (CI: "nocheck parallel=2", as the suite has already run).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/build-package"

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
apt_install() {
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "$@" -y -q --no-install-recommends
}

tools=(dpkg-dev debhelper lintian desktop-file-utils appstream git)
missing=()
for package in "${tools[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -q
    apt_install install "${missing[@]}"
fi
profiles=()
[[ " ${DEB_BUILD_OPTIONS:-} " == *" nocheck "* ]] && profiles=(-Pnocheck)
if ! (cd "$top" && dpkg-checkbuilddeps "${profiles[@]}" >/dev/null 2>&1); then
    "${sudo_cmd[@]}" apt-get update -q
    (cd "$top" && apt_install build-dep "${profiles[@]}" ./)
fi

version=$(cd "$top" && dpkg-parsechangelog -SVersion)
project_version=$(sed -n 's/^project(Flintvale VERSION \([0-9.]*\) .*/\1/p' "$top/CMakeLists.txt")
[[ "$version" == "$project_version" ]] ||
    { echo "debian/changelog says $version, CMakeLists.txt $project_version" >&2; exit 1; }

source="$out/flintvale-$version"
rm -rf "$out"
mkdir -p "$source"
# The tracked files and the new ones not ignored, as they are in the working tree.
(cd "$top" && git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$source"
(cd "$source" && dpkg-buildpackage --build=full --no-sign)

deb=$(ls "$out"/flintvale_"$version"_*.deb)
changes=$(ls "$out"/flintvale_"$version"_*.changes)
echo "== $(basename "$deb")"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

failed=0
echo "== lintian"
lintian --fail-on error,warning --display-info --info "$changes" || failed=1

# The desktop entry and the metainfo as installed, with the icons beside them.
tree=$(mktemp -d /tmp/flintvale-package.XXXXXX)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
id=$(sed -n 's/^set(FLINTVALE_APP_ID "\(.*\)")$/\1/p' "$top/CMakeLists.txt")
echo "== desktop-file-validate"
output=$(desktop-file-validate "$tree/usr/share/applications/$id.desktop" 2>&1) || failed=1
[[ -z "$output" ]] || { echo "$output"; failed=1; }
echo "== appstreamcli validate"
# No network here: the screenshot and the home page are not fetched.
appstreamcli validate --no-net --explain "$tree/usr/share/metainfo/$id.metainfo.xml" || failed=1
appstreamcli validate-tree --no-net --explain "$tree" || failed=1
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$tree/usr/share/metainfo/$id.metainfo.xml" |
          head -n 1)
[[ "$release" == "$version" ]] ||
    { echo "the metainfo's newest release is $release, the package's $version" >&2; failed=1; }
exit "$failed"
