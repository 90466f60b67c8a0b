#!/usr/bin/env bash
# Installs the built package on this machine, uses it as an ordinary user, removes it and shows
# that nothing of it is left, then purges dpkg's record of it:
#   test_package.sh [build-package/flintvale_VERSION_ARCH.deb]
# As the unprivileged user nobody, with a home, settings and temporary folder of its own: the
# installed pdf2swf (on the PATH as flintvale-pdf2swf) converts a sample, the installed pdftk
# link joins two, and the installed program starts its window on a virtual X server. Needs
# root (apt-get, setpriv); installs xvfb and x11-utils when missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
deb=$(readlink -f "${1:-$(ls "$top"/build-package/flintvale_*.deb)}")
[ "$(id -u)" = 0 ] || { echo "test_package.sh needs root" >&2; exit 1; }
apt_install() {
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@"
}
for package in xvfb x11-utils; do
    [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" == "install ok installed" ]] ||
        { apt-get update -q && apt_install xvfb x11-utils && break; }
done

stage=$(mktemp -d /tmp/flintvale-package-test.XXXXXX)
xserver=
cleanup() {
    [[ -z "$xserver" ]] || kill "$xserver" 2>/dev/null || true
    rm -rf "$stage"
}
trap cleanup EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

echo "== apt-get install $(basename "$deb")"
apt_install "$deb" >/dev/null
dpkg -L flintvale | sort >"$stage/files"
appdir=/usr/lib/flintvale
for path in "$appdir/flintvale" "$appdir/pdf2swf" "$appdir/pdftk" /usr/bin/flintvale \
            /usr/bin/flintvale-pdf2swf; do
    grep -qxF "$path" "$stage/files" || fail "the package does not hold $path"
done

# The user's own home, settings, runtime and temporary folders, and an xdg-open that stands in
# for the browser, should the start-up choose to open the home page.
user="$stage/user"
mkdir -p "$user/home/.config" "$user/home/Desktop" "$user/tmp" "$user/runtime" "$user/bin"
printf '#!/bin/sh\necho "$@" >>"%s/opened"\n' "$user" >"$user/bin/xdg-open"
chmod 755 "$user/bin/xdg-open"
chown -R nobody:"$(id -gn nobody)" "$user"
chmod 700 "$user/runtime"
chmod 755 "$stage"
as_nobody=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --
           env -i --chdir="$user/tmp" PATH="$user/bin:/usr/bin:/bin" LC_ALL=C.UTF-8
           HOME="$user/home" XDG_CONFIG_HOME="$user/home/.config"
           XDG_RUNTIME_DIR="$user/runtime" TMPDIR="$user/tmp")

echo "== the installed pdf2swf and pdftk as nobody"
sample="$appdir/Samples/Sample 1 - Getting Started.pdf"
if "${as_nobody[@]}" flintvale-pdf2swf "$sample" -o "$user/tmp/sample.swf" >"$stage/progress"; then
    signature=$(head -c 3 "$user/tmp/sample.swf")
    [[ "$signature" == ZWS ]] || fail "the movie starts with $signature, not the default ZWS"
    grep -qE '^page 1 of [0-9]+$' "$stage/progress" || fail "no progress line: $(cat "$stage/progress")"
else
    fail "flintvale-pdf2swf did not convert the sample"
fi
"${as_nobody[@]}" "$appdir/pdftk" "$sample" "$sample" cat output "$user/tmp/joined.pdf" &&
    "${as_nobody[@]}" "$appdir/pdf2swf" -q "$user/tmp/joined.pdf" -o "$user/tmp/joined.swf" ||
    fail "the installed pdftk and pdf2swf do not join and convert"

echo "== the installed program's window as nobody, on a virtual X server"
exec 3>"$stage/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$stage/xvfb.log" 2>&1 &
xserver=$!
exec 3>&-
for _ in $(seq 600); do
    [[ -s "$stage/display" ]] && break
    sleep 0.1
done
display=":$(cat "$stage/display")"
"${as_nobody[@]}" DISPLAY="$display" QT_QPA_PLATFORM=xcb flintvale >"$stage/window.log" 2>&1 &
program=$!
shown=
for _ in $(seq 1200); do
    # The main window: named Flintvale and of the program's class (Qt's hidden leader window
    # shares the name, not the class).
    window=$(xwininfo -display "$display" -root -tree 2>/dev/null |
             awk '/"Flintvale": \("flintvale" "Flintvale"\)/ { print $1; exit }')
    if [[ -n "$window" ]] &&
       xwininfo -display "$display" -id "$window" | grep -q 'Map State: IsViewable'; then
        shown=1
        break
    fi
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
[[ -n "$shown" ]] || fail "the window did not show: $(cat "$stage/window.log")"
[[ "$(stat -c %U "/proc/$program")" == nobody ]] || fail "the program does not run as nobody"
# The end a logout or kill asks for: the program closes its window and ends normally.
kill -TERM "$program" 2>/dev/null || true
status=0
wait "$program" || status=$?
[[ "$status" == 0 ]] || fail "the program ended with status $status: $(cat "$stage/window.log")"
grep -q '^\[Flintvale\]' "$user/home/.config/Kelvaro.ini" 2>/dev/null ||
    fail "the start-up wrote no settings into the user's own home"

# What a many-to-one run by root leaves in the application folder: the joined file, kept for
# the next run, and its lock.
touch "$appdir/joined.pdf" "$appdir/joined.pdf.lock"

echo "== apt-get remove flintvale"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q flintvale >/dev/null
left=0
while IFS= read -r path; do
    [[ "$path" != /. && ( -e "$path" || -L "$path" ) ]] || continue
    # A folder other packages also use stays; everything of ours goes.
    [[ -d "$path" && ! -L "$path" ]] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
    echo "left behind: $path"
    left=1
done <"$stage/files"
[[ ! -e "$appdir" ]] || { echo "left behind: $appdir"; left=1; }
if ((left == 0)); then
    echo "$(wc -l <"$stage/files") paths installed, none left after removal"
else
    fail "files of the package are left after its removal"
fi
# The package's postrm keeps dpkg's record of it ("rc", no files) until it is purged.
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q flintvale >/dev/null
state=$(dpkg-query -W -f='${db:Status-Abbrev}' flintvale 2>/dev/null || true)
[[ -z "$state" || "$state" == "un " ]] || fail "dpkg still records flintvale as '$state' after purge"

((failed == 0)) && echo "package test passed"
exit "$failed"
