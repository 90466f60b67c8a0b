#!/usr/bin/env bash
# Runs the tests whose cases depend on file permissions (unreadable files and folders, read-only
# files, folders that forbid removal) once more as the unprivileged user nobody. Run as root, as
# CI does, the suite skips those cases, since root may read, list and remove anything. The test
# programs are copied where nobody may read them (the clone itself may stand in root's home),
# with a home, settings and temporary folder of that user's own. A Qt test that still skips a
# case fails this run, so the cases really run. Does nothing when not run as root.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
[ "$(id -u)" = 0 ] || exit 0

qt_tests=(platform/test_filesystem filelist/test_admission filelist/test_subfolders convert/test_joinedfile
          app/test_appearance)

stage=$(mktemp -d /tmp/flintvale-permissions.XXXXXX)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/bin" "$stage/resources" "$stage/user/home/.config" "$stage/user/home/Desktop" \
         "$stage/user/tmp" "$stage/user/runtime"
for test in "${qt_tests[@]}"; do
    cp "$build/tests/$test" "$stage/bin/"
done
cp "$build/app/pdf2swf" "$top"/tests/tools/pdf2swf/*.py "$stage/bin/"
cp -R "$top/resources/." "$stage/resources/"
chmod -R a+rX "$stage"
chown -R nobody:"$(id -gn nobody)" "$stage/user"
chmod 700 "$stage/user/runtime"

as_nobody() {
    (cd "$stage/user/tmp" &&
        setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups -- \
            env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen \
            HOME="$stage/user/home" XDG_CONFIG_HOME="$stage/user/home/.config" \
            XDG_RUNTIME_DIR="$stage/user/runtime" TMPDIR="$stage/user/tmp" \
            FLINTVALE_RESOURCES_DIR="$stage/resources" "$@")
}

failed=0
for test in "${qt_tests[@]}"; do
    name=$(basename "$test")
    echo "== $name as nobody"
    if ! output=$(as_nobody "$stage/bin/$name" 2>&1); then
        failed=1
    fi
    printf '%s\n' "$output" | grep -E '^(FAIL|SKIP|Totals)|Loc: ' || true
    if ! printf '%s\n' "$output" | grep -qE '^Totals: [0-9]+ passed, 0 failed, 0 skipped'; then
        echo "$name did not pass every case as nobody" >&2
        failed=1
    fi
done
echo "== pdf2swf failures as nobody"
as_nobody /usr/bin/python3 "$stage/bin/test_pdf2swf.py" "$stage/bin/pdf2swf" FailureTests ||
    failed=1
exit "$failed"
