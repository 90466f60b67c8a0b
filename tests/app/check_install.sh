#!/usr/bin/env bash
# Installs a built tree under a scratch prefix and checks the installed layout:
# check_install.sh <build folder> <scratch folder>
set -euo pipefail
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
appdir=$(sed -n 's/^FLINTVALE_INSTALL_APPDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
top=$(cd "$(dirname "$0")/../.." && pwd)
id=$(sed -n 's/^set(FLINTVALE_APP_ID "\(.*\)")$/\1/p' "$top/CMakeLists.txt")
# The default, or the Debian package's choice.
[[ "$appdir" == "$libdir/flintvale" || "$appdir" == lib/flintvale ]] ||
    { echo "application folder is $appdir"; exit 1; }

failed=0
expect() {
    if ! test "$1" "$2"; then
        echo "missing ($1): $2"
        failed=1
    fi
}
expect -x "$prefix/$appdir/flintvale"
expect -x "$prefix/$appdir/pdf2swf"
expect -L "$prefix/$appdir/pdftk"
expect -x "$prefix/$appdir/pdftk"
expect -f "$prefix/$appdir/HAND-M.CUR"
expect -f "$prefix/$appdir/drag.ico"
expect -f "$prefix/$appdir/Samples/Sample 1 - Getting Started.pdf"
expect -f "$prefix/$appdir/Samples/Sample 2 - The River Wend.pdf"
expect -f "$prefix/$appdir/Samples/Sample 3 - Bread at Home.pdf"
expect -x "$prefix/bin/flintvale"
expect -f "$prefix/share/applications/$id.desktop"
expect -f "$prefix/share/metainfo/$id.metainfo.xml"
for size in 32 48 128 256; do
    expect -f "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
done
expect -f "$prefix/share/man/man1/flintvale.1"
expect -f "$prefix/share/man/man1/flintvale-pdf2swf.1"
[[ -L "$prefix/bin/flintvale" ]] && { echo "the launcher must not be a link"; failed=1; }

# The launcher reaches the installed program wherever the tree was installed.
target=$(sed -n 's/^exec "\(.*\)" "\$@"$/\1/p' "$prefix/bin/flintvale")
here="$prefix/bin"
resolved=$(eval echo "\"$target\"")
[[ "$(readlink -f "$resolved")" == "$(readlink -f "$prefix/$appdir/flintvale")" ]] ||
    { echo "launcher runs $resolved"; failed=1; }
grep -q '^Exec=flintvale$' "$prefix/share/applications/$id.desktop" || failed=1
grep -q "^Icon=$id\$" "$prefix/share/applications/$id.desktop" || failed=1
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    "$prefix/share/metainfo/$id.metainfo.xml" || { echo "the metainfo launches another id"; failed=1; }
# pdf2swf's manual page is made from its -h: every option there is in it.
for option in $("$prefix/$appdir/pdf2swf" -h | grep -oE '^  -[a-zA-Z], --[a-z]+' | sed 's/.* //'); do
    grep -qF -- "${option//-/\\-}" "$prefix/share/man/man1/flintvale-pdf2swf.1" ||
        { echo "flintvale-pdf2swf.1 lacks $option"; failed=1; }
done

# pdf2swf is on the PATH under its own name, a link into the application folder.
[[ "$(readlink -f "$prefix/bin/flintvale-pdf2swf")" == "$(readlink -f "$prefix/$appdir/pdf2swf")" ]] ||
    { echo "flintvale-pdf2swf does not reach the installed pdf2swf"; failed=1; }

# The tools work from the installed folder, and the link is in the manifest for uninstalling.
grep -qxF "$prefix/$appdir/pdftk" "$build/install_manifest.txt" ||
    { echo "pdftk is missing from the install manifest"; failed=1; }
sample="$prefix/$appdir/Samples/Sample 1 - Getting Started.pdf"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$prefix/$appdir/pdftk" "$sample" "$sample" cat output "$scratch/joined.pdf" ||
    { echo "the installed pdftk does not join"; failed=1; }
"$prefix/$appdir/pdf2swf" "$scratch/joined.pdf" -o "$scratch/joined.swf" 2>/dev/null &&
    [[ "$(head -c 3 "$scratch/joined.swf")" == ZWS ]] ||
    { echo "the installed pdf2swf does not convert"; failed=1; }

exit $failed
