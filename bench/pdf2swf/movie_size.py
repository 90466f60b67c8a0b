#!/usr/bin/python3
"""What a default movie costs against its PDF: bytes per page, the share of each tag kind,
and CPU per page against poppler interpreting the same pages with next to no output
(`pdftoppm -r 1`, the interpreter floor). Figures are printed, never asserted.

Usage: bench/pdf2swf/movie_size.py [--runs N] [--skip-real] [--tool PATH] [--only NAME]
Documents: Debian's R-intro.pdf (r-doc-pdf), asymptote.pdf (asymptote-doc) and gnuplot.pdf
(gnuplot-doc), installed with apt-get when missing (they are no test dependency), and two
generated ones: 40 text pages (make_pdf.py) and the picture-test fixtures joined into one PDF.
"""
import argparse
import os
import resource
import statistics
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TESTS = os.path.join(ROOT, "tests", "tools", "pdf2swf")
sys.path.insert(0, TESTS)
import make_pdf  # noqa: E402
from bench_documents import install_missing, joined_fixtures, pages_of  # noqa: E402
from swf_check import decompressed_body  # noqa: E402

REAL = (
    ("R-intro", "/usr/share/doc/r-doc-pdf/manual/R-intro.pdf", "r-doc-pdf"),
    ("asymptote", "/usr/share/doc/asymptote/asymptote.pdf", "asymptote-doc"),
    ("gnuplot", "/usr/share/doc/gnuplot/gnuplot.pdf", "gnuplot-doc"),
)
TAG_NAMES = {
    0: "End", 1: "ShowFrame", 9: "SetBackgroundColor", 12: "DoAction", 21: "DefineBitsJPEG2",
    20: "DefineBitsLossless", 26: "PlaceObject2", 28: "RemoveObject2", 33: "DefineText2",
    34: "DefineButton2", 36: "DefineBitsLossless2", 39: "DefineSprite", 69: "FileAttributes",
    75: "DefineFont3", 83: "DefineShape4", 73: "DefineFontAlignZones", 88: "DefineFontName",
    2: "DefineShape", 22: "DefineShape2", 32: "DefineShape3",
}
SPRITE = 39


def tag_bytes(body):
    """Bytes per tag kind, header included; a sprite counts only its own header and frame
    count, its nested tags count under their kinds."""
    nbits = body[0] >> 3
    totals = {}

    def walk(data, pos):
        while pos < len(data):
            code_len = struct.unpack_from("<H", data, pos)[0]
            code, length = code_len >> 6, code_len & 0x3F
            header = 2
            if length == 0x3F:
                length = struct.unpack_from("<I", data, pos + 2)[0]
                header = 6
            name = TAG_NAMES.get(code, "tag %d" % code)
            if code == SPRITE:
                totals[name] = totals.get(name, 0) + header + 4
                walk(data[pos + header + 4:pos + header + length], 0)
            else:
                totals[name] = totals.get(name, 0) + header + length
            pos += header + length

    walk(body, (5 + 4 * nbits + 7) // 8 + 4)
    return totals


def cpu_of(command):
    """User + system CPU seconds of one run of a command."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def documents(work, skip_real, only):
    docs = []
    if not skip_real:
        install_missing([(path, package) for _, path, package in REAL])
        docs += [(name, path) for name, path, _ in REAL]
    text = os.path.join(work, "text40.pdf")
    make_pdf.write_pdf(text, [(612, 792)] * 40, color=False)
    docs.append(("text40 (generated)", text))
    docs.append(("fixtures (generated)", joined_fixtures(work)))
    return [(name, path) for name, path in docs if not only or only in name]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3, help="timed runs per command")
    parser.add_argument("--skip-real", action="store_true", help="only generated documents")
    parser.add_argument("--tool", default=os.path.join(ROOT, "build/app/pdf2swf"))
    parser.add_argument("--only", help="only documents whose name contains this")
    parser.add_argument("--options", default="", help="extra pdf2swf options, space-separated")
    args = parser.parse_args()
    extra = args.options.split()
    work = tempfile.mkdtemp(prefix="pdf2swf-size-")
    size_rows, share_rows, cpu_rows = [], [], []
    kinds = set()
    for name, pdf in documents(work, args.skip_real, args.only):
        pages = pages_of(pdf)
        movie = os.path.join(work, "movie.swf")
        convert = [args.tool, "-q", *extra, pdf, "-o", movie]
        floor = ["pdftoppm", "-r", "1", pdf, os.path.join(work, "floor")]
        tool_cpu, floor_cpu = [], []
        for _ in range(args.runs):  # alternating, so a change of load hits both alike
            tool_cpu.append(cpu_of(convert))
            floor_cpu.append(cpu_of(floor))
        with open(movie, "rb") as fh:
            data = fh.read()
        body = decompressed_body(data)
        shares = tag_bytes(body)
        kinds.update(shares)
        pdf_bytes = os.path.getsize(pdf)
        size_rows.append((name, pages, pdf_bytes / pages, len(data) / pages,
                          (8 + len(body)) / pages, data[:3].decode(), len(data) / pdf_bytes))
        share_rows.append((name, pages, shares))
        tool, ground = statistics.median(tool_cpu), statistics.median(floor_cpu)
        cpu_rows.append((name, pages, 1000 * tool / pages, 1000 * ground / pages, tool / ground))
        for leftover in os.listdir(work):
            if leftover.startswith("floor"):
                os.remove(os.path.join(work, leftover))

    print("Bytes per page (movie as written, and its body decompressed)\n")
    print("| document | pages | PDF | movie | kind | uncompressed | movie/PDF |")
    print("|---|---:|---:|---:|---|---:|---:|")
    for name, pages, pdf, movie, raw, kind, ratio in size_rows:
        print("| %s | %d | %s | %s | %s | %s | %.2f |"
              % (name, pages, f"{pdf:,.0f}", f"{movie:,.0f}", kind, f"{raw:,.0f}", ratio))

    order = sorted(kinds, key=lambda k: -sum(s.get(k, 0) for _, _, s in share_rows))
    order = [k for k in order if any(s.get(k, 0) * 100 >= sum(s.values()) for _, _, s in
                                     share_rows)]
    print("\nUncompressed bytes per page by tag kind (share of the body)\n")
    print("| document | " + " | ".join(order) + " | other |")
    print("|---|" + "---:|" * (len(order) + 1))
    for name, pages, shares in share_rows:
        total = sum(shares.values())
        cells = ["%s (%.0f%%)" % (f"{shares.get(k, 0) / pages:,.0f}",
                                  100 * shares.get(k, 0) / total) for k in order]
        other = total - sum(shares.get(k, 0) for k in order)
        cells.append("%s (%.0f%%)" % (f"{other / pages:,.0f}", 100 * other / total))
        print("| %s | %s |" % (name, " | ".join(cells)))

    print("\nCPU (user + system) per page, median of %d alternating runs\n" % args.runs)
    print("| document | pages | pdf2swf ms | pdftoppm -r 1 ms | ratio |")
    print("|---|---:|---:|---:|---:|")
    for name, pages, tool, ground, ratio in cpu_rows:
        print("| %s | %d | %.2f | %.2f | %.2f |" % (name, pages, tool, ground, ratio))


if __name__ == "__main__":
    main()
