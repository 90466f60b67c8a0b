"""Reads a SWF movie back with Debian's yaswfp parser plus a raw tag walk, so the tests
judge pdf2swf's output by an implementation that is not ours; every movie read must first
pass the strict validator."""
import io
import lzma
import struct
import zlib

from yaswfp import swfparser
from yaswfp.swfparser import SWFParser

from swf_validate import validate

# A font's language code 0 means "none"; yaswfp's table of codes starts at 1.
swfparser.LANGCODES.setdefault(0, "None")

LONG_HEADER_TAGS = {20: "DefineBitsLossless", 21: "DefineBitsJPEG2", 36: "DefineBitsLossless2"}


def decompressed_body(data):
    """The bytes after the 8-byte header: as they are (FWS), zlib (CWS) or LZMA (ZWS: the
    compressed length, the 5 bytes of the coder's properties, then the stream, whose
    uncompressed length is the header's less its 8 bytes). Strict: a compressed length that
    does not match, or bytes after the stream, fail."""
    signature = data[:3]
    if signature == b"FWS":
        return data[8:]
    if signature == b"CWS":
        inflater = zlib.decompressobj()
        body = inflater.decompress(data[8:])
        assert inflater.eof and not inflater.unused_data, "bytes after the zlib stream"
        return body
    assert signature == b"ZWS", signature
    compressed_length = struct.unpack("<I", data[8:12])[0]
    assert compressed_length == len(data) - 17, (compressed_length, len(data) - 17)
    length = struct.unpack("<I", data[4:8])[0] - 8
    # The .lzma form: properties, then the uncompressed length as 8 bytes.
    decoder = lzma.LZMADecompressor(format=lzma.FORMAT_ALONE)
    body = decoder.decompress(data[12:17] + struct.pack("<Q", length) + data[17:])
    assert len(body) == length and not decoder.unused_data, "LZMA stream of the wrong length"
    return body


class Movie:
    def __init__(self, path):
        with open(path, "rb") as fh:
            data = fh.read()
        problems = validate(data)
        if problems:
            raise AssertionError("%s is not a sound movie:\n  %s" % (path, "\n  ".join(problems)))
        self.signature = data[:3].decode("latin-1")
        self.version = data[3]
        self.file_length = struct.unpack("<I", data[4:8])[0]
        body = decompressed_body(data)
        self.uncompressed_length = 8 + len(body)
        self.body = body
        # yaswfp is given the movie uncompressed: it reads no LZMA.
        parser = SWFParser(io.BytesIO(b"FWS" + data[3:8] + body))
        self.header = parser.header
        self.tags = parser.tags
        # yaswfp stops at the End tag: all bytes read means End came last.
        self.parsed_to_end = parser._src.tell() == len(parser._src.getvalue())
        self.raw_tags = list(self._walk(body))

    def _walk(self, body):
        """(code, long_header, payload) for every tag, End included."""
        nbits = body[0] >> 3
        pos = (5 + 4 * nbits + 7) // 8 + 4
        while pos < len(body):
            code_len = struct.unpack("<H", body[pos:pos + 2])[0]
            code, length = code_len >> 6, code_len & 0x3F
            pos += 2
            long_header = length == 0x3F
            if long_header:
                length = struct.unpack("<I", body[pos:pos + 4])[0]
                pos += 4
            yield code, long_header, body[pos:pos + length]
            pos += length

    def tag_names(self):
        return [tag.name for tag in self.tags]

    def frame_size(self):
        """(width, height) of the stage in twips."""
        xmin, xmax, ymin, ymax = self.header.FrameSize
        return xmax - xmin, ymax - ymin

    def shapes(self):
        return [t for t in self.tags if t.name == "DefineShape"]

    def shape_sizes(self):
        return [(s.ShapeBounds[1], s.ShapeBounds[3]) for s in self.shapes()]

    def bitmaps(self):
        """(code, payload) of each bitmap tag, in order."""
        return [(code, payload) for code, _, payload in self.raw_tags if code in LONG_HEADER_TAGS]


def lossless_pixels(payload):
    """Width, height and the decompressed colour table + rows of a format-3 DefineBitsLossless."""
    _, fmt, width, height, table = struct.unpack("<HBHHB", payload[:8])
    assert fmt == 3, fmt
    return width, height, table + 1, zlib.decompress(payload[8:])


def sprite_placements(movie):
    """(depth, character id, clip depth or None) of each page sprite's placements."""
    return [[(p.Depth, p.CharacterId, getattr(p, "ClipDepth", None))
             for p in t.ControlTags if p.name == "PlaceObject2"]
            for t in movie.tags if t.name == "DefineSprite"]


def shape_styles(shape):
    """(fill styles, line styles) of the whole shape, the header's first, then those of
    each record of new styles: a style's place in these lists is its number in runs."""
    fills = list(shape.Shapes.FillStyles.FillStyles)
    lines = list(shape.Shapes.LineStyles.LineStyles)
    for record in shape.Shapes.ShapeRecords:
        if type(record).__name__ == "StyleChangeRecord" and record.StateNewStyles:
            fills += record.FillStyles.FillStyles
            lines += record.LineStyles.LineStyles
    return fills, lines


def shape_edges(shape):
    """The shape's edges as (fill0, fill1, line, [points]) runs, curves flattened, twips.
    Styles are numbered from 1 across the whole shape, as shape_styles() lists them."""
    runs = []
    x = y = 0
    fill0 = fill1 = line = 0
    fill_base = line_base = 0
    fills_now = len(shape.Shapes.FillStyles.FillStyles)
    lines_now = len(shape.Shapes.LineStyles.LineStyles)
    current = None
    for record in shape.Shapes.ShapeRecords:
        name = type(record).__name__
        if name == "StyleChangeRecord":
            if record.StateMoveTo:
                x, y = record.MoveDeltaX, record.MoveDeltaY
            if record.StateFillStyle0:
                fill0 = record.FillStyle0 and record.FillStyle0 + fill_base
            if record.StateFillStyle1:
                fill1 = record.FillStyle1 and record.FillStyle1 + fill_base
            if record.StateLineStyle:
                line = (record.LineStyle or 0) and record.LineStyle + line_base
            if record.StateNewStyles:
                fill_base += fills_now
                line_base += lines_now
                fills_now = len(record.FillStyles.FillStyles)
                lines_now = len(record.LineStyles.LineStyles)
                fill0 = fill1 = line = 0
            current = (fill0, fill1, line, [(x, y)])
            runs.append(current)
        elif name == "StraightEdgeRecord":
            if record.GeneralLineFlag:
                x, y = x + record.DeltaX, y + record.DeltaY
            elif record.VertLineFlag:
                y += record.DeltaY
            else:
                x += record.DeltaX
            current[3].append((x, y))
        elif name == "CurvedEdgeRecord":
            cx, cy = x + record.ControlDeltaX, y + record.ControlDeltaY
            ax, ay = cx + record.AnchorDeltaX, cy + record.AnchorDeltaY
            for i in range(1, 9):
                t = i / 8
                current[3].append(((1 - t) ** 2 * x + 2 * (1 - t) * t * cx + t * t * ax,
                                   (1 - t) ** 2 * y + 2 * (1 - t) * t * cy + t * t * ay))
            x, y = ax, ay
    return [run for run in runs if len(run[3]) > 1]


def fill_winding(shape, style, px, py):
    """Winding number at (px, py) of the edges bounding fill `style`, each turned to have the
    fill on its right, as SWF's edge sides define the filled area: 0 outside, and inside
    +1 or -1 throughout when the sides are consistent."""
    winding = 0
    for fill0, fill1, _, points in shape_edges(shape):
        sign = (1 if fill1 == style else 0) - (1 if fill0 == style else 0)
        if sign == 0:
            continue
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax)
            if ay <= py < by and cross > 0:
                winding += sign
            elif by <= py < ay and cross < 0:
                winding -= sign
    return winding


def signed(value, bits):
    """yaswfp reads signed bit fields (matrix entries, glyph advances) as unsigned."""
    return value - (1 << bits) if bits and value >= 1 << (bits - 1) else value


def matrix_of(m):
    """(a, b, c, d, tx, ty) of a yaswfp MATRIX: x' = a x + c y + tx, y' = b x + d y + ty."""
    a = d = 1.0
    b = c = 0.0
    if m.HasScale:
        a = signed(m.ScaleX, m.NScaleBits) / 65536
        d = signed(m.ScaleY, m.NScaleBits) / 65536
    if m.HasRotate:
        b = signed(m.RotateSkew0, m.NRotateBits) / 65536
        c = signed(m.RotateSkew1, m.NRotateBits) / 65536
    return (a, b, c, d, signed(m.TranslateX, m.NTranslateBits),
            signed(m.TranslateY, m.NTranslateBits))


class PlacedGlyph:
    def __init__(self, **fields):
        self.__dict__.update(fields)

    def __repr__(self):
        return "PlacedGlyph(%r)" % self.__dict__


def fonts(movie):
    """DefineFont3 tags by font id."""
    return {t.FontID: t for t in movie.tags if t.name == "DefineFont3"}


def text_glyphs(text, font_table):
    """Every glyph of a DefineText2 with its character and its origin in the text's parent
    (the text placed without a matrix of its own): x, y in twips."""
    a, b, c, d, tx, ty = matrix_of(text.TextMatrix)
    out = []
    font = height = color = None
    x = y = 0
    for record in text.TextRecords:
        if record.StyleFlagsHasFont:
            font, height = record.FontID, record.TextHeight
        if record.StyleFlagsHasColor:
            color = tuple(record.TextColor)
        if record.StyleFlagsHasXOffset:
            x = record.XOffset
        if record.StyleFlagsHasYOffset:
            y = record.YOffset
        for entry in record.GlyphEntries:
            code = font_table[font].CodeTable[entry.GlyphIndex]
            out.append(PlacedGlyph(char=chr(code), font=font, height=height, color=color,
                                   x=a * x + c * y + tx, y=b * x + d * y + ty,
                                   matrix=(a, b, c, d)))
            x += signed(entry.GlyphAdvance, text.AdvanceBits)
    return out
