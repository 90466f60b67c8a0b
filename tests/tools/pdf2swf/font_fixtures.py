#!/usr/bin/python3
"""Writes a PDF of text pages, one page per kind of embedded font file, made from Debian's
font packages: TrueType (fonts-liberation) as a simple font and as a CID font addressed by
glyph id (as most office programs write it), Type 1 and bare CFF (fonts-urw-base35). Each page
also shows kerned, spaced, squeezed, rotated, invisible, coloured, outlined and clipping
text and a font that is not embedded. The embedded font's ToUnicode map says that code 'v' is U+00FC, so a reader
can tell the PDF's own text from a guess by glyph name.

Usage: font_fixtures.py OUT.pdf [truetype|cid|type1|cff ...]
"""
import pathlib
import re
import struct
import sys

from fontTools.ttLib import TTFont

from pdf_file import save_pdf

LIBERATION = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"
URW_T1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"
URW_OTF = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"
# Liberation Sans has the metrics of Nimbus Sans, so one metrics file serves all three.
URW_AFM = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm"
KINDS = ("truetype", "cid", "type1", "cff")
PAGE = (300, 200)

# One text object a line; text state set in a line is reset before the next.
LINES = [
    "BT 0 g /F1 28 Tf 20 150 Td (Hamburgefonstiv) Tj ET",
    "BT 1 0 0 rg /F1 14 Tf 20 122 Td [(W) 120 (AVE) -400 (kern)] TJ ET",
    "BT 0 0 1 rg /F1 12 Tf 2 Tc 80 Tz 20 100 Td (spaced and squeezed) Tj 0 Tc 100 Tz ET",
    "BT 0 g /F1 16 Tf 0.866 0.5 -0.5 0.866 190 40 Tm (turned) Tj ET",
    "BT 3 Tr /F1 12 Tf 20 60 Td (hidden words) Tj 0 Tr ET",
    "BT 0 g /F2 12 Tf 20 25 Td (Times not embedded) Tj ET",
    "BT 1 Tr 0.6 w 0 0.5 0 RG /F1 20 Tf 150 118 Td (Outlined) Tj 0 Tr ET",
    "q BT 7 Tr /F1 24 Tf 110 62 Td (Clip) Tj ET 0.9 0.5 0 rg 105 55 70 30 re f Q",
]


def afm_widths(path):
    widths = {}
    bbox = None
    with open(path, encoding="latin-1") as fh:
        for line in fh:
            if line.startswith("FontBBox"):
                bbox = [int(float(v)) for v in line.split()[1:5]]
            if line.startswith("C "):
                fields = dict(part.strip().split(" ", 1) for part in line.split(";") if part.strip())
                code = int(fields["C"])
                if 32 <= code <= 126:
                    widths[code] = int(float(fields["WX"]))
    return [widths.get(code, 0) for code in range(32, 127)], bbox


def cff_table(otf_path):
    data = pathlib.Path(otf_path).read_bytes()
    count = struct.unpack(">H", data[4:6])[0]
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        if tag == b"CFF ":
            return data[offset:offset + length]
    raise ValueError("no CFF table in " + otf_path)


def type1_parts(path):
    """The font file and its three lengths: clear text, encrypted part, the zeros."""
    data = pathlib.Path(path).read_bytes()
    clear = data.index(b"eexec") + len(b"eexec")
    while data[clear:clear + 1] in (b"\r", b"\n"):
        clear += 1
    zeros = data.rindex(b"cleartomark")
    while data[zeros - 1:zeros] in b"0\r\n":
        zeros -= 1
    return data, (clear, zeros - clear, len(data) - zeros)


def stream(dictionary, data):
    return b"<< %s /Length %d >>\nstream\n" % (dictionary, len(data)) + data + b"\nendstream"


def glyph_ids():
    """Liberation Sans's glyph id of each character the pages show."""
    font = TTFont(LIBERATION)
    cmap = font.getBestCmap()
    return {code: font.getGlyphID(cmap[code]) for code in range(32, 127) if code in cmap}


def cid_content(content):
    """The page's /F1 strings as two-byte glyph ids, as Identity-H wants them."""
    gids = glyph_ids()

    def hex_string(match):
        return "<%s>" % "".join("%04X" % gids[ord(ch)] for ch in match.group(1))

    lines = content.split("\n")
    return "\n".join(re.sub(r"\(([^)]*)\)", hex_string, line) if "/F1" in line else line
                     for line in lines)


def cid_font_objects(first_id):
    """A Type 0 font of Liberation Sans by glyph id: font, CID font, descriptor, file and
    ToUnicode, numbered from first_id."""
    widths, bbox = afm_widths(URW_AFM)
    font_id, cid_id, descriptor_id, file_id, unicode_id = range(first_id, first_id + 5)
    gids = glyph_ids()
    data = pathlib.Path(LIBERATION).read_bytes()
    w = " ".join("%d [%d]" % (gids[code], widths[code - 32]) for code in sorted(gids))
    chars = " ".join("<%04X> <%04X>" % (gids[code], 0xFC if code == ord("v") else code)
                     for code in sorted(gids))
    cmap = (b"/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
            b"/CMapName /Fixture def 1 begincodespacerange <0000> <FFFF> endcodespacerange "
            b"%d beginbfchar %s endbfchar "
            b"endcmap CMapName currentdict /CMap defineresource pop end end"
            % (len(gids), chars.encode()))
    objects = {
        font_id: b"<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+LiberationSans "
                 b"/Encoding /Identity-H /DescendantFonts [%d 0 R] /ToUnicode %d 0 R >>"
                 % (cid_id, unicode_id),
        cid_id: b"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+LiberationSans "
                b"/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                b"/FontDescriptor %d 0 R /DW 0 /W [%s] /CIDToGIDMap /Identity >>"
                % (descriptor_id, w.encode()),
        descriptor_id: b"<< /Type /FontDescriptor /FontName /ABCDEF+LiberationSans /Flags 32 "
                       b"/FontBBox [%s] /ItalicAngle 0 /Ascent 718 /Descent -207 "
                       b"/CapHeight 718 /StemV 80 /FontFile2 %d 0 R >>"
                       % (" ".join(map(str, bbox)).encode(), file_id),
        file_id: stream(b"/Length1 %d" % len(data), data),
        unicode_id: stream(b"", cmap),
    }
    return font_id, objects


def font_objects(kind, first_id):
    """The font dictionary, its descriptor, file and ToUnicode, numbered from first_id."""
    if kind == "cid":
        return cid_font_objects(first_id)
    widths, bbox = afm_widths(URW_AFM)
    font_id, descriptor_id, file_id, unicode_id = range(first_id, first_id + 4)
    if kind == "truetype":
        data = pathlib.Path(LIBERATION).read_bytes()
        subtype, name = b"TrueType", b"LiberationSans"
        file_key, file_object = b"FontFile2", stream(b"/Length1 %d" % len(data), data)
    elif kind == "type1":
        data, (l1, l2, l3) = type1_parts(URW_T1)
        subtype, name = b"Type1", b"NimbusSans-Regular"
        file_key, file_object = b"FontFile", stream(b"/Length1 %d /Length2 %d /Length3 %d"
                                                    % (l1, l2, l3), data)
    else:
        subtype, name = b"Type1", b"NimbusSans-Regular"
        file_key, file_object = b"FontFile3", stream(b"/Subtype /Type1C", cff_table(URW_OTF))
    cmap = (b"/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
            b"/CMapName /Fixture def 1 begincodespacerange <00> <FF> endcodespacerange "
            b"1 beginbfrange <20> <7E> <0020> endbfrange 1 beginbfchar <76> <00FC> endbfchar "
            b"endcmap CMapName currentdict /CMap defineresource pop end end")
    objects = {
        font_id: b"<< /Type /Font /Subtype /%s /BaseFont /ABCDEF+%s /FirstChar 32 /LastChar 126 "
                 b"/Widths [%s] /Encoding /WinAnsiEncoding /FontDescriptor %d 0 R "
                 b"/ToUnicode %d 0 R >>"
                 % (subtype, name, " ".join(map(str, widths)).encode(), descriptor_id, unicode_id),
        descriptor_id: b"<< /Type /FontDescriptor /FontName /ABCDEF+%s /Flags 32 "
                       b"/FontBBox [%s] /ItalicAngle 0 /Ascent 718 /Descent -207 "
                       b"/CapHeight 718 /StemV 80 /%s %d 0 R >>"
                       % (name, " ".join(map(str, bbox)).encode(), file_key, file_id),
        file_id: file_object,
        unicode_id: stream(b"", cmap),
    }
    return font_id, objects


def write_type3_pdf(path):
    """A 200 x 100 page showing ABAB at 24 pt in (20, 50) in a Type 3 font: A an uncoloured
    square 500 units wide (it takes the text's blue), B a red triangle."""
    square = b"500 0 0 0 500 500 d1 0 0 m 500 0 l 500 500 l 0 500 l h f"
    triangle = b"600 0 d0 1 0 0 rg 0 0 m 500 0 l 250 500 l h f"
    content = b"BT 0 0 1 rg /T3 24 Tf 20 50 Td (ABAB) Tj ET"
    write_font_page(path, b"T3", content, {
        5: b"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 600 500] "
           b"/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /sq 6 0 R /tri 7 0 R >> "
           b"/Encoding << /Type /Encoding /Differences [65 /sq /tri] >> "
           b"/FirstChar 65 /LastChar 66 /Widths [600 700] >>",
        6: stream(b"", square),
        7: stream(b"", triangle),
    })


def write_narrow_pdf(path):
    """A 200 x 100 page in a font that is not embedded and whose widths are 70 % of
    Helvetica's: its substitute must be narrowed to fit them."""
    widths = [int(w * 0.7) for w in afm_widths(URW_AFM)[0]]
    content = b"BT 0 g /F1 24 Tf 10 40 Td (mammoth minimum) Tj ET"
    write_font_page(path, b"F1", content, {
        5: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 "
           b"/LastChar 126 /Widths [%s] /Encoding /WinAnsiEncoding /FontDescriptor 6 0 R >>"
           % " ".join(map(str, widths)).encode(),
        6: b"<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 "
           b"/FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 718 /Descent -207 "
           b"/CapHeight 718 /StemV 80 >>",
    })


def write_ligature_pdf(path):
    """A 200 x 100 page showing "file flexible" at 24 pt in (10, 40) in Liberation Sans, with
    the fi and fl ligatures as codes 128 and 129, which ToUnicode maps to their two letters
    each, as TeX and office programs write them."""
    widths, bbox = afm_widths(URW_AFM)
    font = TTFont(LIBERATION)
    scale = 1000 / font["head"].unitsPerEm
    ligatures = [round(font["hmtx"].metrics[name][0] * scale) for name in ("uniFB01", "uniFB02")]
    data = pathlib.Path(LIBERATION).read_bytes()
    cmap = (b"/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
            b"/CMapName /Fixture def 1 begincodespacerange <00> <FF> endcodespacerange "
            b"1 beginbfrange <20> <7E> <0020> endbfrange "
            b"2 beginbfchar <80> <00660069> <81> <0066006C> endbfchar "
            b"endcmap CMapName currentdict /CMap defineresource pop end end")
    content = b"BT 0 g /F1 24 Tf 10 40 Td (\200le \201exible) Tj ET"
    write_font_page(path, b"F1", content, {
        5: b"<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+LiberationSans /FirstChar 32 "
           b"/LastChar 129 /Widths [%s] /Encoding << /Type /Encoding /BaseEncoding "
           b"/WinAnsiEncoding /Differences [128 /fi /fl] >> /FontDescriptor 6 0 R "
           b"/ToUnicode 8 0 R >>"
           % " ".join(map(str, widths + [0] * (128 - 127) + ligatures)).encode(),
        6: b"<< /Type /FontDescriptor /FontName /ABCDEF+LiberationSans /Flags 32 "
           b"/FontBBox [%s] /ItalicAngle 0 /Ascent 718 /Descent -207 /CapHeight 718 "
           b"/StemV 80 /FontFile2 7 0 R >>" % " ".join(map(str, bbox)).encode(),
        7: stream(b"/Length1 %d" % len(data), data),
        8: stream(b"", cmap),
    })


def write_objects(path, objects):
    save_pdf(path, objects)


def write_font_page(path, name, content, font):
    """A 200 x 100 page showing `content`, with font /`name` as object 5; `font` holds the
    objects from 5 on."""
    write_objects(path, {
        1: b"<< /Type /Catalog /Pages 2 0 R >>",
        2: b"<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
        3: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
           b"/Resources << /Font << /%s 5 0 R >> >> >>" % name,
        4: stream(b"", content),
        **font,
    })


def write_pdf(path, kinds=KINDS):
    objects = {1: b"<< /Type /Catalog /Pages 2 0 R >>",
               3: b"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman "
                  b"/Encoding /WinAnsiEncoding >>"}
    content = "\n".join(LINES)
    next_id = 4
    kids = []
    for kind in kinds:
        font_id, fonts = font_objects(kind, next_id)
        objects.update(fonts)
        page_id, content_id = next_id + len(fonts), next_id + len(fonts) + 1
        next_id = content_id + 1
        page_content = cid_content(content) if kind == "cid" else content
        objects[content_id] = stream(b"", page_content.encode())
        objects[page_id] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] "
                            b"/Resources << /Font << /F1 %d 0 R /F2 3 0 R >> >> "
                            b"/Contents %d 0 R >>" % (*PAGE, font_id, content_id))
        kids.append(page_id)
    objects[2] = b"<< /Type /Pages /Count %d /Kids [%s] >>" % (
        len(kids), b" ".join(b"%d 0 R" % k for k in kids))
    write_objects(path, objects)


if __name__ == "__main__":
    write_pdf(sys.argv[1], sys.argv[2:] or KINDS)
