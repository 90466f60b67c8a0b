#!/bin/bash
# pdf2swf throughput, size and memory on generated text PDFs. One run each; not a test.
# Usage: bench/pdf2swf/run_bench.sh [path/to/pdf2swf]   (default: build/app/pdf2swf)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tool=$(realpath "${1:-$root/build/app/pdf2swf}")
make_pdf=$root/tests/tools/pdf2swf/make_pdf.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Our defaults: stage at 72 dpi, bitmaps at twice that, JPEG quality 85 where JPEG is used.
dpi=144
quality=85

/usr/bin/python3 "$make_pdf" "$work/text50.pdf" --pages 50
/usr/bin/python3 "$make_pdf" "$work/text5.pdf" --pages 5

# Runs a command under /usr/bin/time; prints "seconds max_rss_kb".
measure() {
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1
    cat "$work/time"
}

read -r ours_s ours_kb < <(measure "$tool" -q "$work/text50.pdf" -o "$work/text50.swf")
read -r floor_s _ < <(measure pdftoppm -r "$dpi" -jpeg -jpegopt "quality=$quality" \
    "$work/text50.pdf" "$work/page")
read -r five_s five_kb < <(measure "$tool" -q "$work/text5.pdf" -o "$work/text5.swf")
read -r z_s z_kb < <(measure "$tool" -q -z "$work/text50.pdf" -o "$work/text50z.swf")

awk -v os="$ours_s" -v fs="$floor_s" -v okb="$ours_kb" -v fkb="$five_kb" -v zkb="$z_kb" \
    -v zs="$z_s" -v b50="$(stat -c %s "$work/text50.swf")" -v b5="$(stat -c %s "$work/text5.swf")" \
    -v bz="$(stat -c %s "$work/text50z.swf")" -v jpg="$(cat "$work"/page-*.jpg | wc -c)" \
    -v dpi="$dpi" 'BEGIN {
    printf "50 text pages at %d dpi\n", dpi
    printf "  pdf2swf (defaults)   %6.2f s  %6.1f pages/s\n", os, 50 / os
    printf "  pdftoppm -jpeg       %6.2f s  %6.1f pages/s  (floor)\n", fs, 50 / fs
    printf "  ratio pdf2swf/floor  %6.2f     (target < 1.3)\n", os / fs
    printf "  pdf2swf -z           %6.2f s\n", zs
    printf "bytes per page\n"
    printf "  pdf2swf,  5 pages    %8d\n", b5 / 5
    printf "  pdf2swf, 50 pages    %8d\n", b50 / 50
    printf "  pdf2swf -z, 50 pages %8d\n", bz / 50
    printf "  pdftoppm JPEG q85    %8d\n", jpg / 50
    printf "peak memory (max RSS)\n"
    printf "  pdf2swf,  5 pages    %6.1f MB\n", fkb / 1024
    printf "  pdf2swf, 50 pages    %6.1f MB\n", okb / 1024
    printf "  pdf2swf -z, 50 pages %6.1f MB\n", zkb / 1024
}'
