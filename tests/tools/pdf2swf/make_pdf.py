#!/usr/bin/python3
"""Writes small, valid PDF files of text pages for the pdf2swf tests and benchmark.

Usage: make_pdf.py OUT.pdf [--pages N] [--size WxH] [--color] [--sizes WxH,WxH,...]
Each page is set in Helvetica like a dense report page; --color adds a red band and
blue heading; --sizes gives pages of different sizes, in turn.
"""
import argparse
import random

from pdf_file import save_pdf

WORDS = ("the of and to in is that for it as was with be by on not he this are or his "
         "from at which but have an they you were her she there been one all we their "
         "converter movie frame bitmap render stage resolution document page legible "
         "quality compression vector glyph typeface paragraph measurement").split()


def page_content(number, width, height, color, rng):
    ops = []
    if color:
        ops.append("0.85 0.1 0.1 rg 36 %d %d 24 re f" % (height - 60, width - 72))
        ops.append("0.1 0.2 0.8 rg")
    else:
        ops.append("0 g")
    ops.append("BT /F1 16 Tf 40 %d Td (Page %d) Tj ET" % (height - 90, number))
    ops.append("0 g")
    y = height - 120
    while y > 40:
        words = []
        while sum(len(w) + 1 for w in words) < (width - 80) / 5.2:
            words.append(rng.choice(WORDS))
        ops.append("BT /F1 10 Tf 40 %d Td (%s) Tj ET" % (y, " ".join(words)))
        y -= 13
    return "\n".join(ops).encode("latin-1")


def write_pdf(path, sizes, color, seed=1):
    rng = random.Random(seed)
    objects = {}
    count = len(sizes)
    font_id, pages_id = 3, 2
    kids = []
    next_id = 4
    for i, (w, h) in enumerate(sizes):
        page_id, content_id = next_id, next_id + 1
        next_id += 2
        kids.append(page_id)
        stream = page_content(i + 1, w, h, color, rng)
        objects[content_id] = b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream"
        objects[page_id] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] "
                            b"/Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>"
                            % (w, h, content_id))
    objects[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
    objects[pages_id] = (b"<< /Type /Pages /Count %d /Kids [%s] >>"
                         % (count, b" ".join(b"%d 0 R" % k for k in kids)))
    objects[font_id] = (b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                        b"/Encoding /WinAnsiEncoding >>")
    save_pdf(path, objects)


def parse_size(text):
    w, h = text.lower().split("x")
    return int(w), int(h)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--pages", type=int, default=1)
    parser.add_argument("--size", default="612x792")
    parser.add_argument("--sizes", help="comma-separated sizes, used in turn")
    parser.add_argument("--color", action="store_true")
    args = parser.parse_args()
    cycle = [parse_size(s) for s in args.sizes.split(",")] if args.sizes else [parse_size(args.size)]
    write_pdf(args.out, [cycle[i % len(cycle)] for i in range(args.pages)], args.color)


if __name__ == "__main__":
    main()
