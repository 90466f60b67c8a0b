#!/bin/bash
# Vector pages against bitmap pages: bytes per page, pages per second and peak memory, on
# generated drawing pages and, when given, a real document. One run each; not a test.
# Usage: bench/pdf2swf/vector_bench.sh [path/to/pdf2swf] [document.pdf]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tool=$(realpath "${1:-$root/build/app/pdf2swf}")
document=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 "$here/make_drawing.py" "$work/drawing10.pdf" --pages 10
/usr/bin/python3 "$here/make_drawing.py" "$work/drawing100.pdf" --pages 100

row() { # label pdf [options]
    local label=$1 pdf=$2 pages
    shift 2
    pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
    /usr/bin/time -f "%e %M %U %S" -o "$work/time" "$tool" -q "$@" "$pdf" -o "$work/out.swf"
    read -r wall rss user sys < "$work/time"
    awk -v label="$label" -v bytes=$(( $(stat -c %s "$work/out.swf") / pages )) -v pages="$pages" \
        -v wall="$wall" -v cpu="$user $sys" -v rss="$rss" 'BEGIN {
            split(cpu, c, " ")
            printf "  %-34s %9d %8.1f %8.1f %8.1f\n", label, bytes, pages / (wall + 0.001),
                   pages / (c[1] + c[2] + 0.001), rss / 1024 }' 
}

# pages/s by wall time and by CPU time (a busy machine shifts wall time).
printf "  %-34s %9s %8s %8s %8s\n" "" "bytes/pg" "pages/s" "pg/cpu-s" "RSS MB"
for pages in 10 100; do
    pdf=$work/drawing$pages.pdf
    printf "%d drawing pages (PDF: %d bytes/page)\n" "$pages" $(( $(stat -c %s "$pdf") / pages ))
    row "vector (default)" "$pdf"
    row "bitmap (-s render=bitmap)" "$pdf" -s render=bitmap
done
if [[ -n "$document" ]]; then
    pages=$(pdfinfo "$document" | awk '/^Pages:/ { print $2 }')
    printf "%s (%d pages, PDF: %d bytes/page)\n" "$(basename "$document")" "$pages" \
        $(( $(stat -c %s "$document") / pages ))
    row "vector (default)" "$document"
    row "bitmap (-s render=bitmap)" "$document" -s render=bitmap
fi
