#!/usr/bin/python3
"""Writes a PDF of drawing pages (no text, no images) for the vector benchmark: each page
a chart-like mix of 300 filled rectangles, 100 curves, an even-odd star and a dashed frame.

Usage: make_drawing.py OUT.pdf [--pages N]
"""
import argparse
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "tools", "pdf2swf"))
from drawing_pdf import star, write_drawing  # noqa: E402


def page(rng):
    ops = [b"0.95 g 0 0 612 792 re f 0 G 0.5 w"]
    for _ in range(300):
        ops.append(b"%.3f %.3f %.3f rg %.1f %.1f %.1f %.1f re f" % (
            rng.random(), rng.random(), rng.random(), rng.uniform(40, 560), rng.uniform(40, 740),
            rng.uniform(5, 40), rng.uniform(5, 40)))
    for _ in range(100):
        ops.append(b"%.1f %.1f m %.1f %.1f %.1f %.1f %.1f %.1f c S"
                   % tuple(rng.uniform(40, 560) for _ in range(8)))
    ops.append(b"1 0 0 rg " + star(300, 400) + b" f* [6 3] 0 d 2 w 0 0 1 RG 50 50 500 690 re S")
    return b"\n".join(ops)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--pages", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(1)
    write_drawing(args.out, [((612, 792), page(rng)) for _ in range(args.pages)])


if __name__ == "__main__":
    main()
