#!/usr/bin/env python3
"""Draws the files Flintvale ships: the program icon (PNG sizes and a Windows .ico), the hand
pointer HAND-M.CUR, the list's drag pointer drag.ico and the three sample PDF files.

Standard library only. Run it from anywhere; it rewrites the files beside itself:
    python3 resources/make_resources.py
"""

import os
import struct
import textwrap
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# --- raster drawing -------------------------------------------------------------------------


def inside_polygon(x, y, points):
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def inside_rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def render(size, colour_at, samples=3):
    """RGBA rows of a picture whose colour at a point of the unit square colour_at gives
    (an RGBA tuple, or None for transparent), averaged over samples x samples points."""
    rows = []
    n = samples * samples
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / size,
                                  (py + (sy + 0.5) / samples) / size)
                    if c is not None:
                        r += c[0] * c[3]
                        g += c[1] * c[3]
                        b += c[2] * c[3]
                        a += c[3]
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / a), round(g / a), round(b / a), round(a / n)))
        rows.append(row)
    return rows


# The program icon: a page of text struck by a flash, on a rounded tile.
TILE_TOP = (43, 76, 126, 255)
TILE_BOTTOM = (29, 138, 153, 255)
PAGE = (250, 250, 247, 255)
FOLD = (196, 205, 214, 255)
LINE = (140, 152, 166, 255)
BOLT = (255, 140, 26, 255)
BOLT_EDGE = (150, 62, 0, 255)
PAGE_OUTLINE = [(0.20, 0.14), (0.54, 0.14), (0.66, 0.26), (0.66, 0.84), (0.20, 0.84)]
FOLD_TRIANGLE = [(0.54, 0.14), (0.54, 0.26), (0.66, 0.26)]
BOLT_SHAPE = [(0.70, 0.30), (0.50, 0.62), (0.63, 0.62), (0.55, 0.92), (0.86, 0.52),
              (0.72, 0.52), (0.82, 0.30)]
BOLT_INNER = [(0.705, 0.33), (0.545, 0.595), (0.672, 0.595), (0.615, 0.82), (0.815, 0.545),
              (0.677, 0.545), (0.77, 0.33)]


def icon_colour(x, y):
    if not inside_rounded_rect(x, y, 0.04, 0.04, 0.96, 0.96, 0.18):
        return None
    if inside_polygon(x, y, BOLT_SHAPE):
        return BOLT if inside_polygon(x, y, BOLT_INNER) else BOLT_EDGE
    if inside_polygon(x, y, FOLD_TRIANGLE):
        return FOLD
    if inside_polygon(x, y, PAGE_OUTLINE):
        for i, top in enumerate((0.32, 0.41, 0.50, 0.59, 0.68)):
            right = 0.46 if i == 4 else 0.58
            if 0.27 <= x <= right and top <= y <= top + 0.035:
                return LINE
        return PAGE
    return mix(TILE_TOP, TILE_BOTTOM, y)


# The drag pointer: a page with an arrow up and an arrow down beside it.
DRAG_PAGE = [(0.16, 0.10), (0.46, 0.10), (0.58, 0.22), (0.58, 0.90), (0.16, 0.90)]
DRAG_PAGE_INNER = [(0.22, 0.16), (0.43, 0.16), (0.52, 0.25), (0.52, 0.84), (0.22, 0.84)]
ARROWS = [(0.78, 0.06), (0.96, 0.30), (0.84, 0.30), (0.84, 0.70), (0.96, 0.70), (0.78, 0.94),
          (0.60, 0.70), (0.72, 0.70), (0.72, 0.30), (0.60, 0.30)]
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
BLUE = (30, 90, 200, 255)


def drag_colour(x, y):
    if inside_polygon(x, y, ARROWS):
        return BLUE
    if inside_polygon(x, y, DRAG_PAGE_INNER):
        return WHITE
    if inside_polygon(x, y, DRAG_PAGE):
        return BLACK
    return None


# The hand pointer, pixel by pixel: X outline, o fill, blank transparent. The tip of the
# pointing finger is the hot spot.
HAND = [
    "     XX          ",
    "    XooX         ",
    "    XooX         ",
    "    XooX         ",
    "    XooX         ",
    "    XooXXX       ",
    "    XooXooXXX    ",
    "    XooXooXooXXX ",
    " XX XooXooXooXooX",
    "XooXXooXooXooXooX",
    "XoooXoooooooooooX",
    " XooooooooooooooX",
    " XooooooooooooooX",
    "  XoooooooooooooX",
    "  XooooooooooooX ",
    "   XoooooooooooX ",
    "   XooooooooooX  ",
    "    XoooooooooX  ",
    "    XoooooooooX  ",
    "    XXXXXXXXXXX  ",
]
HAND_HOT_SPOT = (5, 0)


def hand_pixels(size=32):
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y, line in enumerate(HAND):
        for x, ch in enumerate(line):
            if ch == "X":
                rows[y][x] = BLACK
            elif ch == "o":
                rows[y][x] = WHITE
    return rows


# --- file formats ---------------------------------------------------------------------------


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(rows, bits):
    """A device-independent bitmap as icon and cursor files hold it: header, colour rows bottom
    up, then the 1-bit transparency mask."""
    height, width = len(rows), len(rows[0])
    colour = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b, a in row:
            line += bytes((b, g, r, a)) if bits == 32 else bytes((b, g, r))
        line += b"\0" * (-len(line) % 4)
        colour += line
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray((width + 7) // 8)
        for x, px in enumerate(row):
            if px[3] < 128:
                line[x // 8] |= 0x80 >> (x % 8)
        line += b"\0" * (-len(line) % 4)
        mask += line
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    return header + bytes(colour) + bytes(mask)


def icon_file(images, kind=1, hot_spot=None):
    """An .ico (kind 1) or .cur (kind 2) file of (size, bits, data) images."""
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        side = 0 if size >= 256 else size
        first, second = hot_spot if kind == 2 else (1, bits)
        out += struct.pack("<BBBBHHII", side, side, 0, 0, first, second, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, _, data in images)


# --- sample PDF files -----------------------------------------------------------------------


def pdf_text(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def pdf(title, pages):
    """A PDF of US-letter pages set in Helvetica; each page is a heading and paragraphs."""
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    page_tree = add(None)
    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    bold = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>")
    info = add(("<< /Title (%s) /Author (Kelvaro) /Creator (Flintvale) >>" % pdf_text(title))
               .encode("latin-1"))
    kids = []
    for number, (heading, paragraphs) in enumerate(pages, start=1):
        lines = ["BT", "/F2 18 Tf", "72 720 Td", "(%s) Tj" % pdf_text(heading), "/F1 11 Tf",
                 "15 TL", "T*", "T*"]
        for paragraph in paragraphs:
            for line in textwrap.wrap(paragraph, 88):
                lines.append("(%s) '" % pdf_text(line))
            lines.append("T*")
        lines += ["ET", "BT", "/F1 9 Tf", "290 40 Td",
                  "(%s - page %d of %d) Tj" % (pdf_text(title), number, len(pages)), "ET"]
        stream = "\n".join(lines).encode("latin-1")
        content = add(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
        kids.append(add(("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] "
                         "/Resources << /Font << /F1 %d 0 R /F2 %d 0 R >> >> /Contents %d 0 R >>"
                         % (page_tree, font, bold, content)).encode("latin-1")))
    objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % page_tree
    objects[page_tree - 1] = ("<< /Type /Pages /Kids [%s] /Count %d >>" % (
        " ".join("%d 0 R" % k for k in kids), len(kids))).encode("latin-1")

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += (b"trailer\n<< /Size %d /Root %d 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n"
            % (len(objects) + 1, catalog, info, xref))
    return bytes(out)


SAMPLES = {
    "Sample 1 - Getting Started.pdf": ("Getting Started with Flintvale", [
        ("What Flintvale does", [
            "Flintvale turns PDF documents into SWF movies. You gather the files you want in "
            "the list, choose how they are converted and where the results go, and press "
            "Start Converting. The work itself is done by two small tools that stand beside "
            "the program: pdf2swf converts one PDF file into one SWF file, and pdftk joins "
            "several PDF files into one.",
            "This document is one of three samples that come with Flintvale. Load them with "
            "the button Load Sample/Example Files and try a conversion before you work with "
            "your own files.",
        ]),
        ("Filling the list", [
            "Add PDF File(s) opens the file dialog, where you may choose several files at "
            "once. Add All PDF File(s) In Folder asks for an extension, pdf unless you type "
            "another one, and a folder; every matching file in that folder and in all the "
            "folders below it joins the list.",
            "You can also drag files and whole folders from your file manager onto the list. "
            "A double-click on an entry, or the Delete key, removes it again; drag an entry up "
            "or down to change the order in which the files are converted.",
        ]),
        ("Starting a run", [
            "Choose one SWF file per PDF file, or one SWF file made of all the listed files "
            "joined in their order. Then choose whether the results go to one folder of your "
            "choice or next to each original file, and press Start Converting.",
            "The progress bar shows how far the run has come. At the end a message tells you "
            "whether the result exists and where to find it.",
        ]),
    ]),
    "Sample 2 - The River Wend.pdf": ("The River Wend", [
        ("Source", [
            "The Wend rises in a peat bog below the north shoulder of Calder Fell, where three "
            "thin streams meet in a shallow pool. For its first few miles it is narrow enough "
            "to step across, brown with peat and loud over the stones.",
            "Below the pool the valley opens. Dry-stone walls climb the slopes on both sides, "
            "and the first farms stand where the ground levels out, each with its own ford and "
            "its own footbridge of two stone slabs.",
        ]),
        ("Middle course", [
            "At Harrowby the Wend is joined by the Lathe Beck and turns east. Here it slows "
            "and widens, winding through water meadows that flood most winters. Herons fish "
            "the shallows, and in spring the banks are yellow with marsh marigolds.",
            "The old mill at Harrowby ground corn until the last century. Its wheel is gone, "
            "but the leat that fed it can still be followed along the edge of the meadows.",
        ]),
        ("Mouth", [
            "The river reaches the sea through a wide estuary of sand and mud, where thousands "
            "of wading birds feed at low tide. A causeway crosses to the island of Holm at low "
            "water; the tide tables are posted at both ends, and they are worth reading.",
        ]),
        ("Walking the Wend", [
            "A path follows the whole river, about forty miles from source to sea. Most "
            "walkers take three days, staying at Harrowby and at Wendmouth. The stretch "
            "through the water meadows is wet in any season, so good boots are a must.",
        ]),
    ]),
    "Sample 3 - Bread at Home.pdf": ("Bread at Home", [
        ("A plain loaf", [
            "Mix 500 grams of strong white flour with 10 grams of salt and 7 grams of dried "
            "yeast. Add 320 millilitres of warm water and bring everything together into a "
            "rough dough.",
            "Knead for ten minutes, until the dough is smooth and springs back when pressed. "
            "Cover the bowl and leave it somewhere warm for about an hour, until the dough has "
            "doubled in size.",
        ]),
        ("Shaping and baking", [
            "Knock the air out of the dough, shape it into a loaf and put it into a greased "
            "tin. Let it rise again for forty minutes while the oven heats to 220 degrees "
            "Celsius.",
            "Bake for thirty to thirty-five minutes. The loaf is done when it sounds hollow "
            "when tapped underneath. Let it cool on a rack before you cut it.",
        ]),
        ("Variations", [
            "Replace a third of the white flour with wholemeal flour and add a little more "
            "water for a brown loaf. A handful of seeds, sunflower or pumpkin, can be kneaded "
            "in after the first rise.",
            "For rolls, divide the dough into twelve pieces, shape each into a ball and bake "
            "them on a tray for about fifteen minutes.",
        ]),
    ]),
}

# --- writing --------------------------------------------------------------------------------


def write(relative, data):
    path = os.path.join(HERE, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    icons = {size: render(size, icon_colour) for size in (32, 48, 128, 256)}
    for size, rows in icons.items():
        write("icons/flintvale-%d.png" % size, png(rows))
    write("flintvale.ico", icon_file([
        (32, 24, dib(icons[32], 24)),
        (256, 32, png(icons[256])),
        (128, 32, dib(icons[128], 32)),
        (48, 32, dib(icons[48], 32)),
    ]))
    write("HAND-M.CUR", icon_file([(32, 32, dib(hand_pixels(), 32))], kind=2,
                                  hot_spot=HAND_HOT_SPOT))
    write("drag.ico", icon_file([(32, 32, dib(render(32, drag_colour), 32))]))
    for name, (title, pages) in SAMPLES.items():
        write(os.path.join("Samples", name), pdf(title, pages))


if __name__ == "__main__":
    main()
