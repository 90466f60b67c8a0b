#!/usr/bin/python3
"""The strict movie validator on tiny movies built here bit by bit: a sound movie that uses
every tag it reads, then that movie broken one way at a time."""
import io
import lzma
import os
import struct
import sys
import unittest
import zlib

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from swf_validate import validate  # noqa: E402


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc = self.count = 0

    def ub(self, n, value):
        assert 0 <= value < (1 << n) or n == 0 and value == 0, (n, value)
        for i in reversed(range(n)):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.acc)
                self.acc = self.count = 0
        return self

    def sb(self, n, value):
        return self.ub(n, value & ((1 << n) - 1))

    def raw(self, data):
        self.align()
        self.out += data
        return self

    def align(self):
        if self.count:
            self.ub(8 - self.count, 0)
        return self

    def bytes(self):
        return bytes(self.align().out)


def rect(xmin, xmax, ymin, ymax, n=16):
    b = Bits().ub(5, n)
    for v in (xmin, xmax, ymin, ymax):
        b.sb(n, v)
    return b.bytes()


def matrix(tx=0, ty=0):
    return Bits().ub(1, 0).ub(1, 0).ub(5, 16).sb(16, tx).sb(16, ty).bytes()


IDENTITY_CXFORM = Bits().ub(1, 0).ub(1, 0).ub(4, 0).bytes()


def tag(code, payload, long_header=False):
    if len(payload) < 0x3F and not long_header:
        return struct.pack("<H", code << 6 | len(payload)) + payload
    return struct.pack("<HI", code << 6 | 0x3F, len(payload)) + payload


def u16(*values):
    return struct.pack("<%dH" % len(values), *values)


def square_records(size, fill_bits=1, line_bits=1, line=1, fill=1):
    """A square from (0, 0): move, styles, four straight edges, end."""
    b = Bits().ub(4, fill_bits).ub(4, line_bits)
    b.ub(1, 0).ub(5, 0b01011).ub(5, 0)  # line style, fill style 0, move to (0, 0)
    b.ub(fill_bits, fill).ub(line_bits, line)
    for dx, dy in ((size, 0), (0, size), (-size, 0), (0, -size)):
        b.ub(1, 1).ub(1, 1).ub(4, 14).ub(1, 0).ub(1, 1 if dy else 0).sb(16, dy or dx)
    return b.ub(1, 0).ub(5, 0).bytes()


def shape4(shape_id, bounds, edge_bounds, styles, records):
    return tag(83, u16(shape_id) + rect(*bounds) + rect(*edge_bounds) + b"\0" + styles
               + records, long_header=True)


SOLID_STYLES = (b"\x01" + b"\x00\x10\x20\x30\xff"                # one solid fill
                + b"\x01" + u16(40) + b"\x00\x00" + b"\x00\x00\x00\xff")  # a 2 pt line


def lossless2(bitmap_id, argb=b"\x80\x40\x40\x40", packed=None):
    return tag(36, u16(bitmap_id) + b"\x05" + u16(1, 1)
               + (packed if packed is not None else zlib.compress(argb)), long_header=True)


def jpeg_bytes(**options):
    """A 32x24 pattern, enough scan data to cut."""
    out = io.BytesIO()
    pattern = bytes((i * 7) % 256 for i in range(32 * 24 * 3))
    Image.frombytes("RGB", (32, 24), pattern).save(out, "JPEG", **options)
    return out.getvalue()


def font3(font_id, codes=(65, 66), glyph=None, offsets=None):
    """A DefineFont3 of one square glyph per code, language code 0, wide codes."""
    glyph = glyph or square_records(400, line_bits=0, line=0)
    n = len(codes)
    start = 4 * n + 4  # wide offsets: the table and the code table offset
    offsets = offsets or [start + i * len(glyph) for i in range(n)]
    return tag(75, u16(font_id) + b"\x0c" + b"\x00" + b"\x04Demo" + u16(n)
               + struct.pack("<%dI" % n, *offsets) + struct.pack("<I", start + n * len(glyph))
               + glyph * n + u16(*codes), long_header=True)


def text2(text_id, font_id, indices):
    records = Bits().ub(1, 1).ub(3, 0).ub(4, 0b1101).raw(u16(font_id) + b"\x00\x00\x00\xff"
                                                          + struct.pack("<h", 100)
                                                          + u16(480))
    records.raw(bytes([len(indices)]))
    for index in indices:
        records.ub(4, index).sb(12, 300)
    return tag(33, u16(text_id) + rect(0, 2000, 0, 600) + matrix() + b"\x04\x0c"
               + records.bytes() + b"\x00", long_header=True)


def action(code, payload=b""):
    return bytes([code]) + (u16(len(payload)) + payload if code >= 0x80 else b"")


def get_url(url):
    return action(0x83, url + b"\0_self\0")


# Jump over a Stop, an If back to the start, a function whose body is one Play.
GOOD_ACTIONS = (action(0x96, b"\x05\x01") + action(0x99, struct.pack("<h", 1)) + action(0x07)
                + action(0x9D, struct.pack("<h", -16))
                + action(0x9B, b"f\0" + u16(0) + u16(1)) + action(0x06) + b"\0")


def button2(button_id, char_id, actions=get_url(b"http://a.example/") + b"\0",
            offset_delta=0, cond_size=0):
    records = b"\x0f" + u16(char_id, 1) + matrix() + IDENTITY_CXFORM + b"\x00"
    return tag(34, u16(button_id) + b"\x00" + u16(2 + len(records) + offset_delta) + records
               + u16(cond_size) + b"\x00\x08" + actions, long_header=True)


def place(depth, char_id=None, move=False, clip_depth=None):
    flags = (0x40 if clip_depth is not None else 0) | 0x04 | (0x02 if char_id is not None else 0) | (0x01 if move else 0)
    return tag(26, bytes([flags]) + u16(depth) + (u16(char_id) if char_id is not None else b"")
               + matrix(20, 20) + (u16(clip_depth) if clip_depth is not None else b""))


def remove(depth):
    return tag(28, u16(depth))


def sprite(sprite_id, tags, frames=1):
    return tag(39, u16(sprite_id, frames) + b"".join(tags), long_header=True)


SHOW, END = tag(1, b""), tag(0, b"")


def parts():
    """The tags of a sound movie, by name, in order."""
    shape_bounds = (-20, 2020, -20, 2020)
    return {
        "attributes": tag(69, b"\x00\x00\x00\x00"),
        "background": tag(9, b"\xff\xff\xff"),
        "shape": shape4(1, shape_bounds, (0, 2000, 0, 2000), SOLID_STYLES, square_records(2000)),
        "bitmap": lossless2(2),
        "bitmap shape": shape4(3, (0, 100, 0, 100), (0, 100, 0, 100),
                               b"\x01\x41" + u16(2) + matrix() + b"\x00",
                               square_records(100, line_bits=0, line=0)),
        "jpeg": tag(21, u16(4) + jpeg_bytes(), long_header=True),
        "jpeg3": tag(35, u16(5) + struct.pack("<I", len(jpeg_bytes())) + jpeg_bytes()
                     + zlib.compress(b"\xff" * 768), long_header=True),
        "font": font3(6),
        "text": text2(7, 6, [0, 1, 1]),
        "button": button2(8, 1),
        "sprite": sprite(9, [place(1, 1), place(2, 3, clip_depth=3), SHOW, END]),
        "place": place(1, 9),
        "place text": place(2, 7),
        "place button": place(3, 8),
        "action": tag(12, GOOD_ACTIONS),
        "show 1": SHOW,
        "move": place(2, move=True),
        "remove": remove(3),
        "show 2": SHOW,
        "end": END,
    }


def movie(tags, frames=2, version=10, length_delta=0, signature=b"FWS"):
    body = rect(0, 11000, 0, 8000) + u16(25 * 256, frames) + b"".join(tags.values())
    length = 8 + len(body) + length_delta
    if signature == b"CWS":
        return b"CWS" + bytes([version]) + struct.pack("<I", length) + zlib.compress(body)
    if signature == b"ZWS":
        packed = lzma.compress(body, format=lzma.FORMAT_ALONE)
        props, stream = packed[:5], packed[13:]
        return (b"ZWS" + bytes([version]) + struct.pack("<II", length, len(stream)) + props
                + stream)
    return b"FWS" + bytes([version]) + struct.pack("<I", length) + body


def with_parts(**changes):
    """The sound movie's tags with some replaced (value bytes) or left out (value None)."""
    tags = parts()
    for name, value in changes.items():
        name = name.replace("_", " ")
        if value is None:
            del tags[name]
        else:
            tags[name] = value
    return tags


def jpeg_in_parts():
    """The old stray header, then the tables and the image as separate SOI..EOI parts."""
    data = jpeg_bytes()
    tables, image = bytearray(), bytearray()
    pos = 2
    while data[pos + 1] != 0xDA:
        length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
        (tables if data[pos + 1] in (0xC4, 0xDB) else image).extend(data[pos:pos + 2 + length])
        pos += 2 + length
    return (b"\xff\xd9\xff\xd8" + b"\xff\xd8" + tables + b"\xff\xd9" + b"\xff\xd8" + image
            + data[pos:])


def bad_jpeg(cut):
    data = jpeg_bytes()
    scan = data.index(b"\xff\xda")
    scan += 2 + struct.unpack(">H", data[scan + 2:scan + 4])[0]
    return cut(data, scan)


class SoundMovies(unittest.TestCase):
    def test_sound_movies_pass(self):
        cases = {
            "uncompressed": movie(parts()),
            "zlib": movie(parts(), signature=b"CWS"),
            "lzma": movie(parts(), version=13, signature=b"ZWS"),
            "network access": movie(with_parts(attributes=tag(69, b"\x01\0\0\0"))),
            # Two SOI..EOI parts (tables, then the image) and the old stray header.
            "jpeg in parts": movie(with_parts(jpeg=tag(21, u16(4) + jpeg_in_parts(),
                                                       long_header=True))),
            "progressive jpeg": movie(with_parts(jpeg=tag(21, u16(4) + jpeg_bytes(
                progressive=True), long_header=True))),
            "glyph shapes with new styles": movie(with_parts(shape=shape4(
                1, (-20, 2020, -20, 2020), (0, 2000, 0, 2000), SOLID_STYLES,
                new_styles_square()))),
        }
        for name, data in cases.items():
            with self.subTest(name):
                self.assertEqual(validate(data), [])


def new_styles_square(fill=2):
    """A square whose second half is drawn after new styles with two fills and two lines."""
    b = Bits().ub(4, 1).ub(4, 1)
    b.ub(1, 0).ub(5, 0b01011).ub(5, 0).ub(1, 1).ub(1, 1)
    b.ub(1, 1).ub(1, 1).ub(4, 14).ub(1, 0).ub(1, 0).sb(16, 2000)
    b.ub(1, 0).ub(5, 0b10000).align()
    b.raw(b"\x02" + b"\x00\x10\x20\x30\xff" * 2 + b"\x02" + (u16(40) + b"\0\0\0\0\0\xff") * 2)
    b.ub(4, 2).ub(4, 2).ub(1, 0).ub(5, 0b01010).ub(2, fill).ub(2, 2)
    for dx, dy in ((0, 2000), (-2000, 0), (0, -2000)):
        b.ub(1, 1).ub(1, 1).ub(4, 14).ub(1, 0).ub(1, 1 if dy else 0).sb(16, dy or dx)
    return b.ub(1, 0).ub(5, 0).bytes()


def curve_square(bulge):
    """The square's top edge as a curve whose control point is `bulge` twips above it."""
    b = Bits().ub(4, 1).ub(4, 1)
    b.ub(1, 0).ub(5, 0b01011).ub(5, 0).ub(1, 1).ub(1, 1)
    b.ub(1, 1).ub(1, 0).ub(4, 14).sb(16, 1000).sb(16, -bulge).sb(16, 1000).sb(16, bulge)
    for dx, dy in ((0, 2000), (-2000, 0), (0, -2000)):
        b.ub(1, 1).ub(1, 1).ub(4, 14).ub(1, 0).ub(1, 1 if dy else 0).sb(16, dy or dx)
    return b.ub(1, 0).ub(5, 0).bytes()


BOUNDS = (-20, 2020, -20, 2020)
EDGES = (0, 2000, 0, 2000)


class BrokenMovies(unittest.TestCase):
    """Each movie breaks one rule; the validator names it."""

    def test_each_fault_is_found(self):
        jpeg = jpeg_bytes()
        cases = [
            # the file
            ("file length", movie(parts(), length_delta=1), "header says"),
            ("frame count", movie(parts(), frames=3), "header says 3 frames"),
            ("no End", movie(with_parts(end=None)), "no End tag"),
            ("bytes after End", movie(with_parts(end=END + b"\0")), "after the End tag"),
            ("tag of an older version", movie(parts(), version=7), "needs version 8"),
            ("reserved attribute bit", movie(with_parts(attributes=tag(69, b"\x80\0\0\0"))),
             "reserved FileAttributes bits set"),
            ("actions in an ActionScript 3 movie",
             movie(with_parts(attributes=tag(69, b"\x08\0\0\0"))), "player ignores it"),
            ("zlib length field", movie(parts(), length_delta=-3, signature=b"CWS"),
             "header says"),
            ("stage min above max", b"FWS\x0a" + struct.pack("<I", 8 + 9 + 4 + 2)
             + rect(100, 0, 0, 100) + u16(0, 0) + END, "minimum above maximum"),
            ("tag runs past the file", movie(with_parts(end=u16(1 << 6 | 10))),
             "its length 10 runs past the end"),
            # every tag read to its last bit
            ("byte left in a shape", movie(with_parts(shape=shape4(
                1, BOUNDS, EDGES, SOLID_STYLES, square_records(2000) + b"\0"))),
             "1 bytes left after its last field"),
            ("shape records cut short", movie(with_parts(shape=shape4(
                1, BOUNDS, EDGES, SOLID_STYLES, square_records(2000)[:-3]))),
             "runs past the end"),
            # ids
            ("used before defined", movie(with_parts(place=place(1, 99))),
             "character 99 used before it is defined"),
            ("defined twice", movie(with_parts(bitmap=lossless2(1))),
             "character 1 defined a second time"),
            ("bitmap fill of a shape", movie(with_parts(bitmap_shape=shape4(
                3, (0, 100, 0, 100), (0, 100, 0, 100), b"\x01\x41" + u16(1) + matrix() + b"\0",
                square_records(100, line_bits=0, line=0)))), "bitmap 1 is a DefineShape4"),
            ("sprite placing itself", movie(with_parts(sprite=sprite(9, [place(1, 9), SHOW,
                                                                       END]))),
             "character 9 used before it is defined"),
            # shapes
            ("fill style past the styles", movie(with_parts(shape=shape4(
                1, BOUNDS, EDGES, SOLID_STYLES, square_records(2000, fill_bits=2, fill=2)))),
             "fill style 0 2, 1 fill styles defined"),
            ("line style past the styles", movie(with_parts(shape=shape4(
                1, BOUNDS, EDGES, SOLID_STYLES, square_records(2000, line_bits=2, line=2)))),
             "line style 2, 1 line styles defined"),
            ("style index past the new styles", movie(with_parts(shape=shape4(
                1, BOUNDS, EDGES, SOLID_STYLES,
                new_styles_square(fill=3)))),
             "fill style 0 3, 2 fill styles defined"),
            ("edge outside the edge bounds", movie(with_parts(shape=shape4(
                1, BOUNDS, (0, 1999, 0, 2000), SOLID_STYLES, square_records(2000)))),
             "outside the edge bounds"),
            ("stroke outside the bounds", movie(with_parts(shape=shape4(
                1, (-19, 2020, -20, 2020), EDGES, SOLID_STYLES, square_records(2000)))),
             "with its stroke of width 40 outside"),
            ("curve bulging out of the bounds", movie(with_parts(shape=shape4(
                1, BOUNDS, EDGES, SOLID_STYLES, curve_square(200)))),
             "edge point (1000, -100)"),
            ("edge bounds outside the bounds", movie(with_parts(shape=shape4(
                1, (0, 2000, 0, 2000), (-20, 2000, 0, 2000), SOLID_STYLES,
                square_records(2000)))), "edge bounds"),
            ("gradient ratios descending", movie(with_parts(shape=shape4(
                1, BOUNDS, EDGES, b"\x01\x10" + matrix() + b"\x02" + b"\xc0\0\0\0\xff"
                + b"\x10\0\0\0\xff" + b"\0", square_records(2000, line=0)))),
             "ascending order: [192, 16]"),
            # bitmaps
            ("lossless data short", movie(with_parts(bitmap=lossless2(2, argb=b"\x80\x40\x40"))),
             "gives 3 bytes, 4 expected"),
            ("lossless data long", movie(with_parts(bitmap=lossless2(2, argb=b"\x80" * 8))),
             "gives more than 4 bytes"),
            ("lossless data not zlib", movie(with_parts(bitmap=lossless2(2, packed=b"\1\2\3"))),
             "does not decompress"),
            ("colour above alpha", movie(with_parts(bitmap=lossless2(2, argb=b"\x40\x80\0\0"))),
             "not premultiplied"),
            ("JPEG without EOI", movie(with_parts(jpeg=tag(21, u16(4) + jpeg[:-2], True))),
             "JPEG no EOI"),
            ("JPEG scan cut short", movie(with_parts(jpeg=tag(21, u16(4) + bad_jpeg(
                lambda d, s: d[:s + 20] + b"\xff\xd9"), True))), "bitmap 4: JPEG scan data ends before its last block"),
            ("JPEG stray marker in the scan", movie(with_parts(jpeg=tag(21, u16(4) + bad_jpeg(
                lambda d, s: d[:s + 10] + b"\xff\xc4" + d[s + 10:]), True))), "bitmap 4: JPEG"),
            ("JPEG alpha short", movie(with_parts(jpeg3=tag(35, u16(5) + struct.pack(
                "<I", len(jpeg)) + jpeg + zlib.compress(b"\xff" * 767), True))),
             "bitmap 5 alpha: zlib data gives 767 bytes, 768 expected"),
            # fonts and text
            ("glyph offset past the tag", movie(with_parts(font=font3(6, offsets=[12, 4000]))),
             "glyph 0 runs from 12 to 4000, outside the tag"),
            ("glyph offsets overlapping", movie(with_parts(font=font3(6, offsets=[12, 14]))),
             "glyph 0"),
            ("codes not ascending", movie(with_parts(font=font3(6, codes=(66, 65)))),
             "code table not in ascending order"),
            ("codes repeated", movie(with_parts(font=font3(6, codes=(65, 65)))),
             "code table not in ascending order"),
            ("glyph index past the font", movie(with_parts(text=text2(7, 6, [0, 2]))),
             "glyph index 2, the font has 2 glyphs"),
            ("text naming a shape as font", movie(with_parts(text=text2(7, 1, [0]))),
             "font 1 is a DefineShape4"),
            # depths
            ("place on a held depth", movie(with_parts(place_text=place(1, 7))),
             "depth 1 already holds character 9"),
            ("remove an empty depth", movie(with_parts(remove=remove(4))),
             "removes depth 4, which is empty"),
            ("move an empty depth", movie(with_parts(move=place(5, move=True))),
             "moves depth 5, which is empty"),
            ("clip depth at its own depth", movie(with_parts(place=place(1, 9, clip_depth=1))),
             "clip depth 1 not above its own depth 1"),
            ("depths inside a sprite", movie(with_parts(sprite=sprite(
                9, [place(1, 1), place(1, 3), SHOW, END]))),
             "sprite 9 tag 1 (PlaceObject2 at byte"),
            ("sprite frame count", movie(with_parts(sprite=sprite(9, [SHOW, END], frames=2))),
             "says 2 frames and shows 1"),
            ("definition inside a sprite", movie(with_parts(sprite=sprite(
                9, [lossless2(20), SHOW, END]))), "not allowed inside a sprite"),
            # buttons and actions
            ("button action offset", movie(with_parts(button=button2(8, 1, offset_delta=1))),
             "action offset"),
            ("button condition size", movie(with_parts(button=button2(8, 1, cond_size=9))),
             "actions"),
            ("button of an undefined character", movie(with_parts(button=button2(8, 77))),
             "character 77 used before"),
            ("URL without its zero", movie(with_parts(action=tag(
                12, action(0x83, b"http://a.example/\0_self") + b"\0"))),
             "without its terminating zero"),
            ("jump into an action", movie(with_parts(action=tag(
                12, action(0x99, struct.pack("<h", 1)) + action(0x96, b"\x05\x01") + b"\0"))),
             "branch or block end at byte 6 is not an action"),
            ("jump out of the block", movie(with_parts(action=tag(
                12, action(0x9D, struct.pack("<h", 40)) + b"\0"))),
             "branch or block end at byte 45"),
            ("function body past the block", movie(with_parts(action=tag(
                12, action(0x9B, b"f\0" + u16(0) + u16(9)) + action(0x06) + b"\0"))),
             "ends past its enclosing block"),
            ("jump out of a function body", movie(with_parts(action=tag(
                12, action(0x9B, b"f\0" + u16(0) + u16(5)) + action(0x99, struct.pack("<h", 1))
                + action(0x07) + b"\0"))), "branch or block end at byte 15"),
            ("unknown action", movie(with_parts(action=tag(12, b"\x70\0"))), "unknown action 0x70"),
            ("no ActionEnd", movie(with_parts(action=tag(12, action(0x07)))),
             "bytes needed"),
        ]
        for name, data, expected in cases:
            with self.subTest(name):
                problems = validate(data)
                self.assertTrue(any(expected in p for p in problems),
                                "%r not among %r" % (expected, problems))

    def test_command_line_exit_status(self):
        import subprocess
        import tempfile
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "swf_validate.py")
        with tempfile.TemporaryDirectory() as folder:
            good, bad = os.path.join(folder, "good.swf"), os.path.join(folder, "bad.swf")
            with open(good, "wb") as fh:
                fh.write(movie(parts()))
            with open(bad, "wb") as fh:
                fh.write(movie(parts(), frames=5))
            for paths, status in (([good], 0), ([good, bad], 1)):
                result = subprocess.run([sys.executable, script, *paths], capture_output=True,
                                        text=True)
                self.assertEqual(result.returncode, status, result.stdout)
            self.assertIn("bad.swf: header says 5 frames", result.stdout)


if __name__ == "__main__":
    unittest.main()
