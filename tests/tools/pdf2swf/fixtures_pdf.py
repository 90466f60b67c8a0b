#!/usr/bin/python3
"""Writes the one-page fixture PDFs of the picture tests, each with the faults a converter
could make on it: the same page drawn wrongly (the other fill rule, no clip, a glyph moved,
...), so a test can show that the comparison notices the fault.

Usage: fixtures_pdf.py OUTDIR [NAME ...]   writes NAME.pdf and NAME~FAULT.pdf for each fixture.

Fonts come from Debian's fonts-liberation (TrueType) and fonts-urw-base35 (Type 1 and
OpenType CFF); the photo is generated here and stored as JPEG with python3-pil.
"""
import io
import math
import os
import re
import sys
import zlib

from fontTools.ttLib import TTFont
from PIL import Image

from pdf_file import save_pdf

PAGE = (240, 160)
LIBERATION = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"
URW_TYPE1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular"
URW_CFF = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf"
TEXT = "Flintvale"


class Pdf:
    """A minimal PDF writer: numbered objects, one page, a cross-reference table."""

    def __init__(self):
        self.objects = {}

    def add(self, body):
        number = len(self.objects) + 4
        self.objects[number] = body
        return number

    def stream(self, data, entries=b""):
        return self.add(b"<< %s /Length %d >>\nstream\n" % (entries, len(data)) + data +
                        b"\nendstream")

    def write(self, path, content, resources=b""):
        w, h = PAGE
        content_id = self.stream(content)
        self.objects[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
        self.objects[2] = b"<< /Type /Pages /Count 1 /Kids [3 0 R] >>"
        self.objects[3] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] "
                           b"/Resources << %s >> /Contents %d 0 R >>" % (w, h, resources, content_id))
        save_pdf(path, self.objects, b"1.5")


def sfnt_widths(font, first, last):
    """Advance widths in 1/1000 em of the characters first..last, from an sfnt font."""
    scale = 1000 / font["head"].unitsPerEm
    cmap = font.getBestCmap()
    metrics = font["hmtx"].metrics
    return [round(metrics[cmap[c]][0] * scale) if c in cmap else 0 for c in range(first, last + 1)]


def afm_widths(path, first, last):
    widths = {}
    with open(path) as fh:
        for line in fh:
            match = re.match(r"C (\d+) ; WX (\d+) ;", line)
            if match:
                widths[int(match.group(1))] = int(match.group(2))
    return [widths.get(c, 0) for c in range(first, last + 1)]


def type1_program(path):
    """The font program as FontFile wants it: clear text, the encrypted part in binary
    (Debian's .t1 files hold it so; a hexadecimal one is decoded), and the zeros after it."""
    with open(path, "rb") as fh:
        data = fh.read()
    start = data.index(b"eexec") + len(b"eexec")
    while data[start:start + 1] in (b"\r", b"\n"):
        start += 1
    end = data.index(b"0000000000", start)
    encrypted = data[start:end]
    if re.fullmatch(rb"[0-9A-Fa-f\s]+", encrypted[:64]):
        encrypted = bytes.fromhex(re.sub(rb"\s+", b"", encrypted).decode("ascii"))
    trailer = data[end:]
    return data[:start] + encrypted + trailer, (start, len(encrypted), len(trailer))


def cff_table(path):
    font = TTFont(path)
    return font.reader["CFF "], font


def simple_font(pdf, kind):
    """A Type 1 or TrueType font dictionary with the chosen program embedded; returns its
    object number."""
    first, last = 32, 126
    if kind == "truetype":
        with open(LIBERATION, "rb") as fh:
            program = fh.read()
        file_id = pdf.stream(program, b"/Length1 %d" % len(program))
        widths = sfnt_widths(TTFont(LIBERATION), first, last)
        subtype, name, file_key, flags = b"TrueType", b"LiberationSans", b"FontFile2", 32
    elif kind == "type1":
        program, (l1, l2, l3) = type1_program(URW_TYPE1 + ".t1")
        file_id = pdf.stream(program, b"/Length1 %d /Length2 %d /Length3 %d" % (l1, l2, l3))
        widths = afm_widths(URW_TYPE1 + ".afm", first, last)
        subtype, name, file_key, flags = b"Type1", b"NimbusSans-Regular", b"FontFile", 32
    else:
        cff, font = cff_table(URW_CFF)
        file_id = pdf.stream(cff, b"/Subtype /Type1C")
        widths = sfnt_widths(font, first, last)
        subtype, name, file_key, flags = b"Type1", b"NimbusRoman-Regular", b"FontFile3", 34
    descriptor = pdf.add(b"<< /Type /FontDescriptor /FontName /%s /Flags %d "
                         b"/FontBBox [-200 -300 1200 1000] /ItalicAngle 0 /Ascent 900 "
                         b"/Descent -250 /CapHeight 700 /StemV 80 /%s %d 0 R >>"
                         % (name, flags, file_key, file_id))
    return pdf.add(b"<< /Type /Font /Subtype /%s /BaseFont /%s /FirstChar %d /LastChar %d "
                   b"/Widths [%s] /Encoding /WinAnsiEncoding /FontDescriptor %d 0 R >>"
                   % (subtype, name, first, last, " ".join(map(str, widths)).encode(),
                      descriptor))


def text_page(kind):
    def build(pdf, fault):
        font = simple_font(pdf, kind)
        # A moved glyph: the fifth letter set 0.3 em to the right, the rest after it.
        shown = (b"[(%s) -300 (%s)] TJ" % (TEXT[:4].encode(), TEXT[4:].encode())
                 if fault == "moved_glyph" else b"(%s) Tj" % TEXT.encode())
        content = (b"0.1 0.15 0.5 rg BT /F1 44 Tf 14 92 Td %s ET "
                   b"0.6 0.1 0.1 rg BT /F1 18 Tf 16 40 Td (%s %s) Tj ET"
                   % (shown, kind.encode(), b"text 0123"))
        return content, b"/Font << /F1 %d 0 R >>" % font
    return build


def text_baselines(pdf, fault):
    """Lines whose baselines fall 0.6 to 0.9 of a pixel down a pixel row at 1x and at 3x
    the stage, where a movie that set glyphs exactly showed its text most of a pixel below
    poppler's; the fault sets the text a stage pixel lower."""
    font = simple_font(pdf, "truetype")
    lines = b""
    for i, row in enumerate((30.9, 62.6, 94.9, 126.6)):
        baseline = PAGE[1] - row - (1 if fault == "pixel_low" else 0)
        lines += b"BT /F1 16 Tf 10 %.2f Td (Baseline %d: Hamburgefonstiv) Tj ET " % (baseline, i)
    return b"0.05 0.05 0.3 rg " + lines, b"/Font << /F1 %d 0 R >>" % font


def star(cx, cy, r):
    points = [(cx + r * math.sin(i * 4 * math.pi / 5), cy + r * math.cos(i * 4 * math.pi / 5))
              for i in range(5)]
    return (b"%.2f %.2f m " % points[0] + b"".join(b"%.2f %.2f l " % p for p in points[1:]) +
            b"h ")


def stars(pdf, fault):
    left, right = (b"f*", b"f") if fault == "swapped_rule" else (b"f", b"f*")
    return (b"0.8 0.2 0.1 rg " + star(65, 78, 60) + left + b" 0.1 0.3 0.8 rg " +
            star(175, 78, 60) + right), b""


def clipped(pdf, fault):
    clip = b"" if fault == "no_clip" else (
        b"120 80 m 182 80 l 120 142 l 58 80 l 120 18 l h W n ")
    stripes = b"".join(b"%d 0 12 160 re " % x for x in range(0, 240, 24))
    return (b"q " + clip + b"0.1 0.5 0.2 rg " + stripes + b"f 0.9 0.6 0.1 rg 90 50 60 60 re f Q "
            b"0 0 0 RG 1 w 20 20 40 30 re S"), b""


def dashes(pdf, fault):
    ops = [b"0.2 0.2 0.6 RG 10 w [24 14] 0 d"]
    for i, (cap, join) in enumerate(((0, 0), (1, 1), (2, 2))):
        if fault == "butt_caps_miter_joins":
            cap, join = 0, 0
        y = 130 - i * 50
        ops.append(b"%d J %d j 20 %d m 90 %d l 120 %d l 160 %d l 220 %d l S"
                   % (cap, join, y, y, y - 25, y, y - 10))
    if fault == "solid":
        ops[0] = b"0.2 0.2 0.6 RG 10 w [] 0 d"
    return b" ".join(ops), b""


def photo_jpeg(swap=False):
    """A smooth, colourful 'photo' with a sharp red disc, generated here."""
    w, h = 200, 130
    image = Image.new("RGB", (w, h))
    pixels = image.load()
    for y in range(h):
        for x in range(w):
            r = int(128 + 127 * math.sin(x / 23.0))
            g = int(128 + 100 * math.cos(y / 17.0 + x / 51.0))
            b = int(255 * y / h)
            if (x - 60) ** 2 + (y - 60) ** 2 < 30 ** 2:
                r, g, b = 230, 30, 20
            pixels[x, y] = (b, g, r) if swap else (r, g, b)
    out = io.BytesIO()
    image.save(out, "JPEG", quality=92)
    return out.getvalue(), w, h


def jpeg(pdf, fault):
    data, w, h = photo_jpeg(swap=fault == "swapped_rb")
    image = pdf.stream(data, b"/Type /XObject /Subtype /Image /Width %d /Height %d "
                             b"/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode"
                       % (w, h))
    return b"q 200 0 0 130 20 15 cm /Im1 Do Q", b"/XObject << /Im1 %d 0 R >>" % image


def image_mask(pdf, fault):
    w, h = 64, 40
    rows = []
    for y in range(h):
        row = 0
        for x in range(w):
            ink = (x // 8 + y // 8) % 2 == 0 or (x - 32) ** 2 + (y - 20) ** 2 < 14 ** 2
            row = row << 1 | (0 if ink else 1)  # 0 paints with the default Decode
        rows.append(row.to_bytes(w // 8, "big"))
    decode = b"/Decode [1 0]" if fault == "inverted" else b""
    image = pdf.stream(zlib.compress(b"".join(rows)),
                       b"/Type /XObject /Subtype /Image /Width %d /Height %d /ImageMask true "
                       b"/BitsPerComponent 1 /Filter /FlateDecode %s" % (w, h, decode))
    return (b"0.85 0.45 0.05 rg q 200 0 0 125 20 18 cm /Mask1 Do Q",
            b"/XObject << /Mask1 %d 0 R >>" % image)


def gradient(pdf, fault):
    c0, c1 = (b"0.1 0.2 0.9", b"0.95 0.8 0.1")
    if fault == "reversed":
        c0, c1 = c1, c0
    function = pdf.add(b"<< /FunctionType 2 /Domain [0 1] /C0 [%s] /C1 [%s] /N 1 >>" % (c0, c1))
    axial = pdf.add(b"<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [40 0 200 0] "
                    b"/Function %d 0 R /Extend [true true] >>" % function)
    radial = pdf.add(b"<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [175 80 0 175 80 50] "
                     b"/Function %d 0 R /Extend [false false] >>" % function)
    return (b"q 10 20 130 120 re W n /Sh1 sh Q q /Sh2 sh Q",
            b"/Shading << /Sh1 %d 0 R /Sh2 %d 0 R >>" % (axial, radial))


def blend(pdf, fault):
    mode = b"/Normal" if fault == "normal_blend" else b"/Multiply"
    state = pdf.add(b"<< /Type /ExtGState /BM %s >>" % mode)
    return (b"0.95 0.85 0.1 rg 20 20 130 120 re f q /GS1 gs 0.1 0.7 0.9 rg "
            b"90 40 130 100 re f Q", b"/ExtGState << /GS1 %d 0 R >>" % state)


def patterns(pdf, fault):
    """Four rectangles, each filled with a tiling pattern of its own; the fault paints only
    the first, as a movie did whose renderer lost count of the fills outside its slice."""
    tiles = (b"0.8 0.1 0.1 rg 0 0 5 5 re f", b"0.1 0.6 0.1 rg 0 0 8 3 re f",
             b"0.1 0.2 0.8 rg 2 2 m 8 2 l 5 8 l h f",
             b"0.9 0.6 0.1 rg 0 0 4 4 re f 4 4 4 4 re f")
    names, content = [], b""
    for i, (tile, (x, y)) in enumerate(zip(tiles, ((10, 85), (125, 85), (10, 10), (125, 10)))):
        pattern = pdf.stream(tile, b"/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 "
                                   b"/BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << >>")
        names.append(b"/P%d %d 0 R" % (i, pattern))
        if i == 0 or fault != "first_only":
            content += b"/Pattern cs /P%d scn %d %d 105 65 re f " % (i, x, y)
    return content, b"/Pattern << %s >>" % b" ".join(names)


# name: (builder, faults). Each fault is a drawing of the page that a converter could
# mistakenly make; "rb_swap" (red and blue exchanged in the whole picture) is made from the
# reference image by the picture test, not here.
FIXTURES = {
    "text_truetype": (text_page("truetype"), ("moved_glyph",)),
    "text_type1": (text_page("type1"), ("moved_glyph",)),
    "text_cff": (text_page("cff"), ("moved_glyph",)),
    "text_baselines": (text_baselines, ("pixel_low",)),
    "stars": (stars, ("swapped_rule",)),
    "clip": (clipped, ("no_clip",)),
    "dashes": (dashes, ("solid", "butt_caps_miter_joins")),
    "jpeg": (jpeg, ("swapped_rb",)),
    "image_mask": (image_mask, ("inverted",)),
    "gradient": (gradient, ("reversed",)),
    "blend": (blend, ("normal_blend",)),
    "patterns": (patterns, ("first_only",)),
}


def write(outdir, name, fault=None):
    builder, _ = FIXTURES[name]
    pdf = Pdf()
    content, resources = builder(pdf, fault)
    path = os.path.join(outdir, name + ("~" + fault if fault else "") + ".pdf")
    pdf.write(path, content, resources)
    return path


def main():
    outdir, names = sys.argv[1], sys.argv[2:] or list(FIXTURES)
    for name in names:
        write(outdir, name)
        for fault in FIXTURES[name][1]:
            write(outdir, name, fault)


if __name__ == "__main__":
    main()
