#!/usr/bin/python3
"""Writes a PDF whose pages hold what a movie shows besides text: accented text, filled and
stroked paths and a photo shared by its pages, so the end-to-end tests follow shapes, glyphs
and bitmaps through joined movies, where their ids and font objects differ.

Usage: make_drawn_pdf.py OUT.pdf [--pages N] [--size WxH]
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools",
                                "pdf2swf"))
import image_pdf  # noqa: E402


def page_content(number, width, height):
    title = "Ünïcode résumé %d" % number
    # Each page draws in its own place and colour, so no two pages look alike.
    shift = 30 * (number - 1)
    return ("0.1 0.3 0.7 rg BT /F1 18 Tf 30 %d Td (%s) Tj ET "
            "0.9 0.2 0.1 rg %d %d 120 60 re f "
            "0 0.5 0 RG 4 w %d 80 m %d 160 %d 40 %d 120 c S "
            "q 96 0 0 64 %d %d cm /Photo Do Q"
            % (height - 50, title, 30 + shift, height - 150, 40, 100 + shift, 200, width - 40,
               width - 130, 30 + shift)).encode("cp1252")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--pages", type=int, default=1)
    parser.add_argument("--size", default="300x400")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.lower().split("x"))
    shared = {
        3: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        4: image_pdf.stream(b"/Type /XObject /Subtype /Image /BitsPerComponent 8 /Width 96 "
                            b"/Height 64 /ColorSpace /DeviceRGB /Filter /DCTDecode",
                            image_pdf.photo_jpeg()),
    }
    resources = b"/Font << /F1 3 0 R >> /XObject << /Photo 4 0 R >>"
    pages = [((width, height), page_content(n, width, height), resources, b"")
             for n in range(1, args.pages + 1)]
    image_pdf.write_pdf(args.out, pages, shared)


if __name__ == "__main__":
    main()
