#!/usr/bin/python3
"""Vector against bitmap movies, in one run: size, fidelity in a Flash player, speed and peak
memory. One run each; figures are printed, never asserted.

Usage: bench/pdf2swf/compare_modes.py [--samples N] [--skip-real]
  PDF2SWF_BITMAP  command line of the bitmap mode (default: build/app/pdf2swf -s render=bitmap)
  PDF2SWF_VECTOR  command line of the vector mode (default: build/app/pdf2swf); empty leaves
                  the column out
Documents: generated text pages (make_pdf.py), the picture-test fixtures joined into one
PDF (text in three font kinds, shapes, clip, dashes, photo, mask, gradients, blend mode),
and Debian's gnuplot-doc manual (/usr/share/doc/gnuplot/gnuplot.pdf, 311 pages), which this
script installs when it is missing.
"""
import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TESTS = os.path.join(ROOT, "tests", "tools", "pdf2swf")
sys.path.insert(0, TESTS)
import make_pdf  # noqa: E402
from bench_documents import install_missing, joined_fixtures, pages_of  # noqa: E402
import picture_compare  # noqa: E402

SHOT = os.path.join(TESTS, "player", "ruffle_shot.js")
GNUPLOT = "/usr/share/doc/gnuplot/gnuplot.pdf"
MEMORY_PAGES = (10, 100, 1000)


def timed(command):
    """(wall seconds, max RSS in MB) of a command, from /usr/bin/time."""
    with tempfile.NamedTemporaryFile("r") as stats:
        start = time.monotonic()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", stats.name, *command],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        wall = time.monotonic() - start
        return wall, int(stats.read().split()[-1]) / 1024


def convert(mode_command, pdf, out, *options):
    return timed([*mode_command, "-q", *options, pdf, "-o", out])


def documents(work, skip_real):
    docs = {}
    for count in MEMORY_PAGES:
        path = os.path.join(work, "text%d.pdf" % count)
        make_pdf.write_pdf(path, [(612, 792)] * count, color=False)
        docs["text%d" % count] = path
    docs["fixtures"] = joined_fixtures(work)
    if not skip_real:
        install_missing([(GNUPLOT, "gnuplot-doc")])
        docs["gnuplot"] = GNUPLOT
    return docs


def sample(count, n):
    return sorted({1 + round(i * (count - 1) / max(1, n - 1)) for i in range(n)})


def fidelity(modes, docs, work, samples):
    """Mean and worst share of differing pixels, and mean absolute difference (0-255,
    after the same blur), against poppler at 1x and 3x, over sample pages of each
    document."""
    jobs, cases = [], []
    for doc in ("text10", "fixtures", "gnuplot"):
        if doc not in docs:
            continue
        pdf = docs[doc]
        for page in sample(pages_of(pdf), samples if doc != "fixtures" else 10):
            refs = {}
            for scale in (1, 3):
                base = os.path.join(work, "%s.p%d@%d" % (doc, page, scale))
                subprocess.run(["pdftoppm", "-r", str(72 * scale), "-f", str(page), "-l",
                                str(page), "-png", "-singlefile", pdf, base], check=True)
                refs[scale] = base + ".png"
            for mode, command in modes.items():
                movie = os.path.join(work, "%s.p%d.%s.swf" % (doc, page, mode))
                convert(command, pdf, movie, "-p", str(page))
                for scale in (1, 3):
                    shot = movie[:-4] + "@%d.png" % scale
                    jobs += [movie, str(scale), shot]
                    cases.append((doc, mode, scale, shot, refs[scale]))
    subprocess.run(["node", SHOT, *jobs], check=True)
    results = {}
    for doc, mode, scale, shot, ref in cases:
        off = picture_compare.difference(shot, ref)
        mad = picture_compare.mean_difference(shot, ref)
        results.setdefault((doc, mode, scale), []).append((off, mad))
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--samples", type=int, default=4, help="sample pages per document")
    parser.add_argument("--skip-real", action="store_true", help="leave out gnuplot.pdf")
    args = parser.parse_args()
    tool = os.path.join(ROOT, "build/app/pdf2swf")
    bitmap = os.environ.get("PDF2SWF_BITMAP", shlex.quote(tool) + " -s render=bitmap")
    modes = {"bitmap": shlex.split(bitmap)}
    vector = shlex.split(os.environ.get("PDF2SWF_VECTOR", shlex.quote(tool)))
    if vector:
        modes["vector"] = vector
    work = tempfile.mkdtemp(prefix="pdf2swf-modes-")
    try:
        docs = documents(work, args.skip_real)
        whole = {}
        for doc in ("text100", "fixtures", "gnuplot"):
            if doc not in docs:
                continue
            pdf = docs[doc]
            count = pages_of(pdf)
            floor, _ = timed(["pdftoppm", "-r", "144", "-jpeg", "-jpegopt", "quality=85", pdf,
                              os.path.join(work, "floor")])
            for name in os.listdir(work):
                if name.startswith("floor"):
                    os.remove(os.path.join(work, name))
            row = {"pages": count, "pdf": os.path.getsize(pdf) / count, "floor": count / floor}
            for mode, command in modes.items():
                movie = os.path.join(work, "%s.%s.swf" % (doc, mode))
                wall, _ = convert(command, pdf, movie)
                row[mode] = (os.path.getsize(movie) / count, count / wall)
                os.remove(movie)
            whole[doc] = row

        print("Size: bytes per page")
        print("%-10s %6s %12s" % ("document", "pages", "PDF") +
              "".join("%12s" % mode for mode in modes))
        for doc, row in whole.items():
            print("%-10s %6d %12.0f" % (doc, row["pages"], row["pdf"]) +
                  "".join("%12.0f" % row[mode][0] for mode in modes))

        print("\nSpeed: pages per second (floor: pdftoppm -r 144 -jpeg on the same pages)")
        print("%-10s %10s" % ("document", "floor") + "".join("%12s" % mode for mode in modes))
        for doc, row in whole.items():
            print("%-10s %10.1f" % (doc, row["floor"]) +
                  "".join("%12.1f" % row[mode][1] for mode in modes))

        print("\nPeak memory: max RSS in MB, text pages")
        print("%-8s" % "mode" + "".join("%10s" % ("%d pp" % n) for n in MEMORY_PAGES))
        for mode, command in modes.items():
            cells = []
            for count in MEMORY_PAGES:
                movie = os.path.join(work, "mem.swf")
                _, rss = convert(command, docs["text%d" % count], movie)
                cells.append(rss)
                os.remove(movie)
            print("%-8s" % mode + "".join("%10.1f" % rss for rss in cells))

        results = fidelity(modes, docs, work, args.samples)
        print("\nFidelity in Ruffle against poppler: % of pixels off (mean / worst page),"
              " mean abs difference 0-255")
        print("%-10s %-8s %22s %22s" % ("document", "mode", "1x", "3x"))
        for doc in ("text10", "fixtures", "gnuplot"):
            for mode in modes:
                cells = []
                for scale in (1, 3):
                    values = results.get((doc, mode, scale))
                    if not values:
                        cells.append("-")
                        continue
                    offs = [v[0] for v in values]
                    mads = [v[1] for v in values]
                    cells.append("%5.2f / %5.2f  %5.2f" % (sum(offs) / len(offs), max(offs),
                                                         sum(mads) / len(mads)))
                if any(c != "-" for c in cells):
                    print("%-10s %-8s %22s %22s" % (doc, mode, *cells))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
