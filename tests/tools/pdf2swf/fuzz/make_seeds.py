#!/usr/bin/python3
"""Writes the fuzz target's seed corpus with the tests' own PDF writers: one small PDF for
each kind of font (TrueType, CID TrueType, Type 1, CFF, Type 3, one not embedded), images
(DCT, Flate, a stencil mask, a soft mask, pixels larger than a movie places), shadings, patterns, links and vector drawing.
Embedded fonts are cut down to the glyphs the page shows, so that mutations land in
PDF structure and font programs alike rather than in a large font's unused glyphs. Each
file is named by the SHA-1 of its content; the folder is replaced as a whole.

Run: make_seeds.py [FOLDER]   (default: corpus/ beside this script)
"""
import hashlib
import os
import sys
import tempfile

from fontTools import subset
from fontTools.misc import eexec
from fontTools.misc.psCharStrings import T1CharString

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import fixtures_pdf  # noqa: E402
import font_fixtures  # noqa: E402
import image_pdf  # noqa: E402
from picture_test import write_linked_pdf  # noqa: E402

SHOWN = "".join(sorted(set("".join(font_fixtures.LINES)))) + "v"


def subset_font(source, target):
    """The font with only the glyphs of the characters the pages show, at their old ids."""
    options = subset.Options()
    options.retain_gids = True
    options.name_IDs = []
    options.notdef_outline = True
    options.hinting = False
    options.layout_features = []
    options.drop_tables += ["GPOS", "GSUB", "GDEF", "kern", "FFTM"]
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=SHOWN)
    subsetter.subset(font)
    subset.save_font(font, target, options)


def type1_font(path):
    """A Type 1 font with a square glyph for A to Z and a, b: clear text, the private part
    encrypted with eexec, its charstrings encrypted, and the closing zeros."""
    glyphs = {".notdef": [0, 500, "hsbw", "endchar"]}
    for i, name in enumerate([chr(c) for c in range(65, 91)] + ["a", "b"]):
        size = 300 + 10 * i
        glyphs[name] = [40, size + 80, "hsbw", 0, 0, "rmoveto", size, 0, "rlineto", 0, size,
                        "rlineto", -size, 0, "rlineto", "closepath", "endchar"]
    charstrings = b""
    for name, program in glyphs.items():
        code = T1CharString(program=program)
        code.compile()
        data, _ = eexec.encrypt(b"\0\0\0\0" + code.bytecode, 4330)
        charstrings += b"/%s %d RD " % (name.encode(), len(data)) + data + b" ND\n"
    private = (b"\0\0\0\0dup /Private 8 dict dup begin\n"
               b"/RD{string currentfile exch readstring pop}executeonly def\n"
               b"/ND{noaccess def}executeonly def\n/NP{noaccess put}executeonly def\n"
               b"/lenIV 4 def\n/BlueValues [] def\n/MinFeature{16 16}def\n/password 5839 def\n"
               b"2 index /CharStrings %d dict dup begin\n" % len(glyphs)
               + charstrings
               + b"end\nend\nreadonly put\nnoaccess put\n"
               b"dup/FontName get exch definefont pop\nmark currentfile closefile\n")
    encrypted, _ = eexec.encrypt(private, 55665)
    clear = (b"%!PS-AdobeFont-1.0: NimbusSans-Regular 001\n11 dict begin\n"
             b"/FontInfo 1 dict dup begin /FullName (Seed) readonly def end readonly def\n"
             b"/FontName /NimbusSans-Regular def\n/Encoding StandardEncoding def\n"
             b"/PaintType 0 def\n/FontType 1 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
             b"/FontBBox {0 0 700 700} readonly def\ncurrentdict end\ncurrentfile eexec\n")
    zeros = (b"0" * 64 + b"\n") * 8 + b"cleartomark\n"
    with open(path, "wb") as fh:
        fh.write(clear + encrypted + zeros)


def shared_images():
    image = b"/Type /XObject /Subtype /Image /BitsPerComponent 8 "
    pixels = bytes((x * 40) % 256 for x in range(8 * 6 * 3))
    return {
        3: image_pdf.stream(image + b"/Width 24 /Height 16 /ColorSpace /DeviceRGB "
                            b"/Filter /DCTDecode", image_pdf.photo_jpeg(24, 16)),
        4: image_pdf.stream(image + b"/Width 8 /Height 6 /ColorSpace /DeviceRGB", pixels,
                            compress=True),
        5: image_pdf.stream(b"/Type /XObject /Subtype /Image /Width 8 /Height 2 "
                            b"/ImageMask true", b"\x0f\xf0"),
        6: image_pdf.stream(image + b"/Width 8 /Height 6 /ColorSpace /DeviceRGB /SMask 7 0 R",
                            pixels),
        7: image_pdf.stream(image + b"/Width 4 /Height 3 /ColorSpace /DeviceGray",
                            bytes(range(0, 240, 20)), compress=True),
    }


def images(path):
    resources = b"/XObject << /Photo 3 0 R /Flate 4 0 R /Stencil 5 0 R /Soft 6 0 R >>"
    image_pdf.write_pdf(path, [((200, 120), b"q 96 0 0 64 4 50 cm /Photo Do Q "
                                b"q 40 0 0 30 110 80 cm /Flate Do Q 0 0 1 rg "
                                b"q 60 0 0 15 110 50 cm /Stencil Do Q", resources, b""),
                               ((200, 120), b"q 80 0 0 60 20 20 cm /Soft Do Q", resources, b""),
                               # Pixels too large for a movie's fields: only part shows.
                               ((200, 120), b"q 30000000 0 0 8 -14999900 10 cm /Flate Do Q "
                                b"q 16000 0 0 12000 -8000 -6000 cm /Soft Do Q", resources,
                                b"")],
                        shared_images())


SHADING_FUNCTION = b"/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>"


def shadings(path):
    shared = {
        3: b"<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [10 0 190 0] /Extend [true true] "
           + SHADING_FUNCTION + b" >>",
        4: b"<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [100 60 0 100 60 50] "
           + SHADING_FUNCTION + b" >>",
        5: b"<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 "
           b"/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 200 0 120 0 1 0 1 0 1] "
           b"/Length 15 >>\nstream\n\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00"
           b"\xff\x00\x80\xff\x00\x00\xff\nendstream",
    }
    resources = b"/Shading << /Axial 3 0 R /Radial 4 0 R /Mesh 5 0 R >>"
    image_pdf.write_pdf(path, [((200, 120), b"q 0 0 200 50 re W n /Axial sh Q /Radial sh",
                                resources, b""),
                               ((200, 120), b"/Mesh sh", resources, b"")], shared)


def patterns(path):
    cell = b"1 0 0 rg 0 0 5 5 re f 0 0 1 rg 5 5 5 5 re f"
    shared = {
        3: b"<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] "
           b"/XStep 10 /YStep 10 /Resources << >> /Length %d >>\nstream\n%s\nendstream"
           % (len(cell), cell),
        4: b"<< /Type /Pattern /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB "
           b"/Coords [0 0 200 0] " + SHADING_FUNCTION + b" >> >>",
    }
    resources = b"/Pattern << /Tiles 3 0 R /Ramp 4 0 R >>"
    image_pdf.write_pdf(path, [((200, 120), b"/Pattern cs /Tiles scn 10 10 80 100 re f "
                                b"/Pattern cs /Ramp scn 110 10 80 100 re f "
                                b"/Pattern CS /Tiles SCN 8 w 20 20 m 180 100 l S",
                                resources, b"")], shared)


def links(path):
    write_linked_pdf(path)


def seeds(folder):
    """{name: writer(path)} of every seed."""
    made = {}
    made["truetype"] = lambda p: font_fixtures.write_pdf(p, ["truetype"])
    made["cid"] = lambda p: font_fixtures.write_pdf(p, ["cid"])
    made["type1"] = lambda p: font_fixtures.write_pdf(p, ["type1"])
    made["cff"] = lambda p: font_fixtures.write_pdf(p, ["cff"])
    made["type3"] = font_fixtures.write_type3_pdf
    made["not_embedded"] = font_fixtures.write_narrow_pdf
    made["images"] = images
    made["shadings"] = shadings
    made["patterns"] = patterns
    made["links"] = links
    for name in ("stars", "clip", "dashes", "blend"):
        made[name] = lambda p, name=name: write_fixture(name, p)
    return made


def write_fixture(name, path):
    folder = os.path.dirname(path)
    written = fixtures_pdf.write(folder, name)
    os.replace(written, path)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "corpus")
    with tempfile.TemporaryDirectory(prefix="pdf2swf-seeds-") as work:
        # The fixtures' fonts, cut down, stand in for the full ones.
        font_fixtures.LIBERATION = os.path.join(work, "liberation.ttf")
        subset_font("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                    font_fixtures.LIBERATION)
        font_fixtures.URW_OTF = os.path.join(work, "nimbus.otf")
        subset_font("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
                    font_fixtures.URW_OTF)
        font_fixtures.URW_T1 = os.path.join(work, "nimbus.t1")
        type1_font(font_fixtures.URW_T1)
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            os.remove(os.path.join(folder, old))
        for name, write in seeds(folder).items():
            path = os.path.join(work, name + ".pdf")
            write(path)
            with open(path, "rb") as fh:
                data = fh.read()
            with open(os.path.join(folder, hashlib.sha1(data).hexdigest()), "wb") as fh:
                fh.write(data)
            print("%-14s %6d bytes" % (name, len(data)))


if __name__ == "__main__":
    main()
