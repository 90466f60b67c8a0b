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

# Runs a command under /usr/bin/time; prints "wall_seconds max_rss_kb cpu_seconds".
measure() {
    /usr/bin/time -f "%e %M %U %S" -o "$work/time" "$@" >/dev/null 2>&1
    awk '{ print $1, $2, $3 + $4 }' "$work/time"
}

run() { # name pdf [options]: converts and records wall, rss, cpu and bytes per page
    local name=$1 pdf=$2 pages
    shift 2
    pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
    read -r wall rss cpu < <(measure "$tool" -q "$@" "$pdf" -o "$work/$name.swf")
    echo "$name $wall $rss $cpu $(( $(stat -c %s "$work/$name.swf") / pages ))"
}

{
    read -r floor_wall _ floor_cpu < <(measure pdftoppm -r "$dpi" -jpeg -jpegopt "quality=$quality" \
        "$work/text50.pdf" "$work/page")
    echo "floor $floor_wall 0 $floor_cpu $(( $(cat "$work"/page-*.jpg | wc -c) / 50 ))"
    run zws50 "$work/text50.pdf"
    run zws5 "$work/text5.pdf"
    run cws50 "$work/text50.pdf" -z
    run cws5 "$work/text5.pdf" -z
    run fws50 "$work/text50.pdf" -u
    run fws5 "$work/text5.pdf" -u
} > "$work/results"

awk -v dpi="$dpi" '
{ wall[$1] = $2; rss[$1] = $3 / 1024; cpu[$1] = $4; bytes[$1] = $5 }
END {
    printf "50 text pages, bitmaps at %d dpi (one run each)\n", dpi
    printf "  pdftoppm -jpeg q85 (floor)  %5.2f s  %5.1f pages/s  cpu %5.2f s\n", wall["floor"], 50 / wall["floor"], cpu["floor"]
    printf "  pdf2swf defaults (LZMA)     %5.2f s  %5.1f pages/s  cpu %5.2f s\n", wall["zws50"], 50 / wall["zws50"], cpu["zws50"]
    printf "  ratio pdf2swf/floor         %5.2f (wall time; target < 1.3)   cpu time ratio %.2f\n", wall["zws50"] / wall["floor"], cpu["zws50"] / cpu["floor"]
    printf "  pdf2swf -z (zlib)           %5.2f s\n", wall["cws50"]
    printf "  pdf2swf -u (uncompressed)   %5.2f s\n", wall["fws50"]
    printf "bytes per page                  5 pages   50 pages\n"
    printf "  pdf2swf                     %9d  %9d\n", bytes["zws5"], bytes["zws50"]
    printf "  pdf2swf -z                  %9d  %9d\n", bytes["cws5"], bytes["cws50"]
    printf "  pdf2swf -u                  %9d  %9d\n", bytes["fws5"], bytes["fws50"]
    printf "  pdftoppm JPEG q85                      %9d\n", bytes["floor"]
    printf "peak memory (max RSS, MB)       5 pages   50 pages\n"
    printf "  pdf2swf                     %9.1f  %9.1f\n", rss["zws5"], rss["zws50"]
    printf "  pdf2swf -z                  %9.1f  %9.1f\n", rss["cws5"], rss["cws50"]
    printf "  pdf2swf -u                  %9.1f  %9.1f\n", rss["fws5"], rss["fws50"]
}' "$work/results"
