#!/usr/bin/python3
"""A strict reader of SWF movies, written from the file format's public description and
nothing else: every tag is read to its last bit, and what the format requires between tags
(ids defined once before use, depths, glyph indices, branch targets, bounds) is checked.

validate(data) returns the problems found, an empty list for a sound movie.
Run: swf_validate.py MOVIE... prints each movie's problems and exits 1 when there are any.
"""
import io
import lzma
import struct
import sys
import zlib
from operator import gt

try:
    from PIL import Image
except ImportError:  # the structural JPEG checks still run
    Image = None


class Malformed(Exception):
    """A field that cannot be read: the rest of the tag cannot be trusted."""


class Reader:
    """Bytes and bit fields of one tag, most significant bit first; reading past the end is
    Malformed. Byte reads first drop the bits left over in a partly read byte."""

    def __init__(self, data, start=0, end=None):
        self.data = data
        self.pos = start
        self.end = len(data) if end is None else end
        self.bit = 0  # bits already read from data[pos]

    def align(self):
        if self.bit:
            self.bit = 0
            self.pos += 1

    def take(self, n):
        self.align()
        if n < 0 or self.pos + n > self.end:
            raise Malformed("%d bytes needed at byte %d, only %d left"
                            % (n, self.pos, self.end - self.pos))
        out = self.data[self.pos:self.pos + n]
        self.pos += n
        return out

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def s16(self):
        return struct.unpack("<h", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def string(self):
        self.align()
        zero = self.data.find(b"\0", self.pos, self.end)
        if zero < 0:
            raise Malformed("a string without its terminating zero at byte %d" % self.pos)
        out = self.data[self.pos:zero]
        self.pos = zero + 1
        return out

    def ub(self, n):
        value = 0
        for _ in range(n):
            if self.pos >= self.end:
                raise Malformed("bit field runs past the end at byte %d" % self.pos)
            value = (value << 1) | ((self.data[self.pos] >> (7 - self.bit)) & 1)
            self.bit += 1
            if self.bit == 8:
                self.bit = 0
                self.pos += 1
        return value

    def sb(self, n):
        value = self.ub(n)
        return value - (1 << n) if n and value >> (n - 1) else value

    def left(self):
        return self.end - self.pos - (1 if self.bit else 0)

    def at_end(self):
        self.align()
        return self.pos == self.end


def read_rect(r):
    n = r.ub(5)
    xmin, xmax, ymin, ymax = (r.sb(n) for _ in range(4))
    r.align()
    if xmin > xmax or ymin > ymax:
        raise Malformed("RECT with minimum above maximum: x %d..%d, y %d..%d"
                        % (xmin, xmax, ymin, ymax))
    return xmin, xmax, ymin, ymax


def read_matrix(r):
    """(a, b, c, d, tx, ty): x' = a x + c y + tx, y' = b x + d y + ty."""
    a = d = 1.0
    b = c = 0.0
    if r.ub(1):
        n = r.ub(5)
        a, d = r.sb(n) / 65536, r.sb(n) / 65536
    if r.ub(1):
        n = r.ub(5)
        b, c = r.sb(n) / 65536, r.sb(n) / 65536
    n = r.ub(5)
    tx, ty = r.sb(n), r.sb(n)
    r.align()
    return a, b, c, d, tx, ty


def read_cxform(r, alpha):
    has_add, has_mult = r.ub(1), r.ub(1)
    n = r.ub(4)
    terms = 4 if alpha else 3
    for present in (has_mult, has_add):
        if present:
            for _ in range(terms):
                r.sb(n)
    r.align()


def rgb(r, alpha):
    return r.take(4 if alpha else 3)


TAG_NAMES = {
    0: "End", 1: "ShowFrame", 2: "DefineShape", 5: "RemoveObject", 9: "SetBackgroundColor",
    11: "DefineText", 12: "DoAction", 20: "DefineBitsLossless", 21: "DefineBitsJPEG2",
    22: "DefineShape2", 24: "Protect", 26: "PlaceObject2", 28: "RemoveObject2",
    32: "DefineShape3", 33: "DefineText2", 34: "DefineButton2", 35: "DefineBitsJPEG3",
    36: "DefineBitsLossless2", 39: "DefineSprite", 43: "FrameLabel", 48: "DefineFont2",
    65: "ScriptLimits", 69: "FileAttributes", 75: "DefineFont3", 77: "Metadata",
    83: "DefineShape4",
}
# The first version each tag belongs to.
MIN_VERSION = {2: 1, 22: 2, 32: 3, 83: 8, 20: 2, 21: 2, 36: 3, 35: 3, 26: 3, 28: 3, 33: 3,
               34: 3, 39: 3, 48: 3, 75: 8, 69: 8, 77: 1, 65: 7, 43: 3}
# What a sprite's own timeline may hold.
SPRITE_TAGS = {0, 1, 5, 12, 26, 28, 43}
SHAPE_VERSIONS = {2: 1, 22: 2, 32: 3, 83: 4}
BITMAP_TAGS = {20, 21, 35, 36}
FONT_TAGS = {48, 75}


class Timeline:
    """The display list of the main movie or of one sprite."""

    def __init__(self, name):
        self.name = name
        self.depths = {}  # depth -> character id
        self.frames = 0


class Validator:
    def __init__(self):
        self.problems = []
        self.characters = {}  # id -> (tag code, extra: glyph count of a font, ...)
        self.where = ""
        self.version = 0
        self.constant_pool_size = None
        self.actionscript3 = False

    def problem(self, text):
        self.problems.append("%s: %s" % (self.where, text) if self.where else text)

    # --- the file ------------------------------------------------------------------------

    def run(self, data):
        body = self.header(data)
        if body is None:
            return self.problems
        try:
            r = Reader(body)
            stage = read_rect(r)
            if stage[0] == stage[1] or stage[2] == stage[3]:
                self.problem("stage of no area: %r" % (stage,))
            r.u16()  # frame rate, 8.8 fixed point
            frame_count = r.u16()
        except Malformed as e:
            self.problem("header: %s" % e)
            return self.problems
        main = Timeline("movie")
        self.timeline(body, r.pos, len(body), main, top=True)
        self.where = ""
        if main.frames != frame_count:
            self.problem("header says %d frames, the movie shows %d" % (frame_count, main.frames))
        return self.problems

    def header(self, data):
        if len(data) < 8:
            self.problem("shorter than a header: %d bytes" % len(data))
            return None
        signature, self.version = data[:3], data[3]
        length = struct.unpack("<I", data[4:8])[0]
        if signature == b"FWS":
            body = data[8:]
        elif signature == b"CWS":
            if self.version < 6:
                self.problem("zlib compression needs version 6, movie is version %d" % self.version)
            inflater = zlib.decompressobj()
            try:
                body = inflater.decompress(data[8:]) + inflater.flush()
            except zlib.error as e:
                self.problem("zlib body does not decompress: %s" % e)
                return None
            if not inflater.eof:
                self.problem("zlib body is cut short")
            elif inflater.unused_data:
                self.problem("%d bytes after the zlib body" % len(inflater.unused_data))
        elif signature == b"ZWS":
            if self.version < 13:
                self.problem("LZMA compression needs version 13, movie is version %d"
                             % self.version)
            if len(data) < 17:
                self.problem("LZMA header cut short")
                return None
            packed = struct.unpack("<I", data[8:12])[0]
            if packed != len(data) - 17:
                self.problem("LZMA length field says %d, the stream after the properties is %d"
                             % (packed, len(data) - 17))
            # The .lzma container: the 5 property bytes, the unpacked size, the stream.
            alone = data[12:17] + struct.pack("<Q", length - 8) + data[17:]
            inflater = lzma.LZMADecompressor(format=lzma.FORMAT_ALONE)
            try:
                body = inflater.decompress(alone)
            except lzma.LZMAError as e:
                self.problem("LZMA body does not decompress: %s" % e)
                return None
            if not inflater.eof:
                self.problem("LZMA body is cut short")
        else:
            self.problem("not a SWF signature: %r" % signature)
            return None
        if length != 8 + len(body):
            self.problem("header says %d bytes, the movie is %d" % (length, 8 + len(body)))
        return body

    def timeline(self, body, pos, end, timeline, top):
        index = 0
        while True:
            if pos + 2 > end:
                self.where = timeline.name
                self.problem("no End tag")
                return
            code_length = struct.unpack("<H", body[pos:pos + 2])[0]
            code, length = code_length >> 6, code_length & 0x3F
            start = pos
            pos += 2
            if length == 0x3F:
                if pos + 4 > end:
                    self.problem("tag header cut short at byte %d" % start)
                    return
                length = struct.unpack("<I", body[pos:pos + 4])[0]
                pos += 4
            name = TAG_NAMES.get(code, "tag %d" % code)
            self.where = "%s tag %d (%s at byte %d)" % (timeline.name, index, name, start + 8)
            if pos + length > end:
                self.problem("its length %d runs past the end" % length)
                return
            if top and index == 0 and self.version >= 8 and code != 69:
                self.problem("FileAttributes must be the first tag from version 8")
            if not top and code not in SPRITE_TAGS:
                self.problem("not allowed inside a sprite")
            elif self.version < MIN_VERSION.get(code, 0):
                self.problem("needs version %d" % MIN_VERSION[code])
            self.tag(code, body, pos, pos + length, timeline, index)
            pos += length
            index += 1
            if code == 0:
                if length:
                    self.problem("End with a payload")
                if pos != end:
                    self.where = timeline.name
                    self.problem("%d bytes after the End tag" % (end - pos))
                return

    def tag(self, code, body, start, end, timeline, index):
        handler = TAG_HANDLERS.get(code)
        if handler is None:
            self.problem("a tag this reader does not know")
            return
        r = Reader(body, start, end)
        try:
            handler(self, r, code, timeline, index)
            if not r.at_end():
                self.problem("%d bytes left after its last field" % (r.end - r.pos))
        except Malformed as e:
            self.problem(str(e))

    # --- the dictionary ------------------------------------------------------------------

    def define(self, char_id, code, extra=None):
        if char_id in self.characters:
            self.problem("character %d defined a second time" % char_id)
        else:
            self.characters[char_id] = (code, extra)

    def use(self, char_id, kinds=None, what="character"):
        entry = self.characters.get(char_id)
        if entry is None:
            self.problem("%s %d used before it is defined" % (what, char_id))
            return None
        if kinds is not None and entry[0] not in kinds:
            self.problem("%s %d is a %s" % (what, char_id, TAG_NAMES.get(entry[0])))
            return None
        return entry

    # --- simple tags ---------------------------------------------------------------------

    def show_frame(self, r, code, timeline, index):
        timeline.frames += 1

    def end(self, r, code, timeline, index):
        pass

    def file_attributes(self, r, code, timeline, index):
        if index != 0:
            self.problem("FileAttributes is not the first tag")
        flags = r.u32()
        if flags & ~0x7F:
            self.problem("reserved FileAttributes bits set: %#x" % flags)
        self.actionscript3 = bool(flags & 0x08)

    def background(self, r, code, timeline, index):
        r.take(3)

    def rest(self, r, code, timeline, index):
        r.take(r.left())

    def frame_label(self, r, code, timeline, index):
        r.string()
        if r.left():
            r.u8()  # named anchor flag

    def script_limits(self, r, code, timeline, index):
        r.u16()
        r.u16()

    def metadata(self, r, code, timeline, index):
        r.string()

    # --- the display list ----------------------------------------------------------------

    def place_object2(self, r, code, timeline, index):
        flags = r.u8()
        has_clip_actions, has_clip_depth, has_name, has_ratio, has_cxform, has_matrix, \
            has_character, move = ((flags >> (7 - i)) & 1 for i in range(8))
        depth = r.u16()
        char_id = r.u16() if has_character else None
        if has_matrix:
            read_matrix(r)
        if has_cxform:
            read_cxform(r, alpha=True)
        if has_ratio:
            r.u16()
        if has_name:
            r.string()
        clip_depth = r.u16() if has_clip_depth else None
        if has_clip_actions:
            self.clip_actions(r)
        if clip_depth is not None and clip_depth <= depth:
            self.problem("clip depth %d not above its own depth %d" % (clip_depth, depth))
        if char_id is not None:
            self.use(char_id, kinds=DISPLAYABLE)
        occupied = depth in timeline.depths
        if not move and char_id is None:
            self.problem("places nothing: neither a character nor a move (depth %d)" % depth)
        elif not move and occupied:
            self.problem("depth %d already holds character %d"
                         % (depth, timeline.depths[depth]))
        elif move and not occupied:
            self.problem("moves depth %d, which is empty" % depth)
        if char_id is not None:
            timeline.depths[depth] = char_id

    def clip_actions(self, r):
        wide = self.version >= 6
        r.u16()  # reserved
        r.take(4 if wide else 2)  # all events
        while True:
            events = r.u32() if wide else r.u16()
            if events == 0:
                return
            size = r.u32()
            start = r.pos
            if events & 0x00020000 and wide:  # key press
                r.u8()
            self.actions(r.data, r.pos, start + size)
            r.take(start + size - r.pos)

    def remove_object2(self, r, code, timeline, index):
        depth = r.u16()
        if timeline.depths.pop(depth, None) is None:
            self.problem("removes depth %d, which is empty" % depth)

    def remove_object(self, r, code, timeline, index):
        char_id, depth = r.u16(), r.u16()
        held = timeline.depths.pop(depth, None)
        if held != char_id:
            self.problem("removes character %d from depth %d, which holds %r"
                         % (char_id, depth, held))

    def define_sprite(self, r, code, timeline, index):
        sprite_id, frame_count = r.u16(), r.u16()
        outer = self.where
        sprite = Timeline("sprite %d" % sprite_id)
        self.timeline(r.data, r.pos, r.end, sprite, top=False)
        self.where = outer
        r.pos = r.end
        if sprite.frames != frame_count:
            self.problem("sprite %d says %d frames and shows %d"
                         % (sprite_id, frame_count, sprite.frames))
        self.define(sprite_id, code)

    # --- shapes --------------------------------------------------------------------------

    def define_shape(self, r, code, timeline, index):
        shape_version = SHAPE_VERSIONS[code]
        shape_id = r.u16()
        bounds = read_rect(r)
        edge_bounds = None
        if shape_version == 4:
            edge_bounds = read_rect(r)
            if r.ub(5):
                self.problem("reserved DefineShape4 bits set")
            r.ub(3)  # fill winding rule, non-scaling and scaling strokes
            if not inside(edge_bounds, bounds):
                self.problem("edge bounds %r outside the shape bounds %r" % (edge_bounds, bounds))
        fills, lines = self.styles(r, shape_version)
        shape = ShapeWalk(self, shape_version, fills, lines)
        shape.read(r)
        for x, y, width in shape.points:
            # A stroke reaches half its width past its edge; the edge bounds leave strokes out.
            if edge_bounds is not None and not inside_point(edge_bounds, x, y, 0):
                self.problem("edge point (%g, %g) outside the edge bounds %r"
                             % (x, y, edge_bounds))
                break
            if not inside_point(bounds, x, y, width / 2):
                self.problem("edge point (%g, %g) with its stroke of width %d outside the "
                             "bounds %r" % (x, y, width, bounds))
                break
        self.define(shape_id, code)

    def styles(self, r, shape_version):
        """Fill styles (the bitmap id or None for each) and line style widths."""
        alpha = shape_version >= 3
        count = r.u8()
        if count == 0xFF and shape_version >= 2:
            count = r.u16()
        fills = [self.fill_style(r, shape_version) for _ in range(count)]
        count = r.u8()
        if count == 0xFF and shape_version >= 2:
            count = r.u16()
        lines = []
        for _ in range(count):
            width = r.u16()
            if shape_version < 4:
                rgb(r, alpha)
            else:
                start_cap, join = r.ub(2), r.ub(2)
                has_fill = r.ub(1)
                r.ub(3)  # no horizontal/vertical scale, pixel hinting
                if r.ub(5):
                    self.problem("reserved line style bits set")
                r.ub(1)  # no close
                end_cap = r.ub(2)
                if 3 in (start_cap, join, end_cap):
                    self.problem("reserved cap or join style 3")
                if join == 2:
                    r.u16()  # miter limit
                if has_fill:
                    self.fill_style(r, shape_version)
                else:
                    rgb(r, True)
            lines.append(width)
        return fills, lines

    def fill_style(self, r, shape_version):
        kind = r.u8()
        if kind == 0x00:
            rgb(r, shape_version >= 3)
        elif kind in (0x10, 0x12, 0x13):
            if kind == 0x13 and shape_version < 4:
                self.problem("focal gradient outside DefineShape4")
            read_matrix(r)
            self.gradient(r, shape_version, focal=kind == 0x13)
        elif 0x40 <= kind <= 0x43:
            bitmap_id = r.u16()
            read_matrix(r)
            if bitmap_id != 0xFFFF:
                self.use(bitmap_id, kinds=BITMAP_TAGS, what="bitmap")
        else:
            self.problem("unknown fill style type %#x" % kind)
            raise Malformed("cannot read past an unknown fill style")

    def gradient(self, r, shape_version, focal):
        spread, interpolation, count = r.ub(2), r.ub(2), r.ub(4)
        if spread == 3 or interpolation > 1:
            self.problem("reserved gradient spread %d or interpolation %d"
                         % (spread, interpolation))
        if count == 0 or count > (15 if shape_version == 4 else 8):
            self.problem("%d gradient records" % count)
        ratios = []
        for _ in range(count):
            ratios.append(r.u8())
            rgb(r, shape_version >= 3)
        if ratios != sorted(ratios):
            self.problem("gradient ratios not in ascending order: %r" % ratios)
        if focal:
            r.s16()

    # --- bitmaps -------------------------------------------------------------------------

    def lossless(self, r, code, timeline, index):
        alpha = code == 36
        bitmap_id, fmt, width, height = r.u16(), r.u8(), r.u16(), r.u16()
        if width == 0 or height == 0:
            self.problem("bitmap %d of no pixels: %dx%d" % (bitmap_id, width, height))
        table = r.u8() + 1 if fmt == 3 else 0
        pixel_size = 4 if alpha else 3
        if fmt == 3:
            size = table * pixel_size + ((width + 3) & ~3) * height
        elif fmt == 4 and not alpha:
            size = ((width * 2 + 3) & ~3) * height
        elif fmt == 5:
            size = 4 * width * height
        else:
            self.problem("bitmap format %d" % fmt)
            r.take(r.left())
            self.define(bitmap_id, code)
            return
        pixels = self.inflate(r.take(r.left()), size, "bitmap %d" % bitmap_id)
        if pixels is not None and alpha:
            self.premultiplied(pixels, fmt, table, bitmap_id)
        self.define(bitmap_id, code)

    def inflate(self, packed, size, what):
        """Exactly `size` bytes from a zlib stream that fills the rest of the tag."""
        inflater = zlib.decompressobj()
        try:
            out = inflater.decompress(packed, size + 1)
        except zlib.error as e:
            self.problem("%s: zlib data does not decompress: %s" % (what, e))
            return None
        if len(out) != size or not inflater.eof or inflater.unconsumed_tail:
            more = len(out) > size or inflater.unconsumed_tail
            self.problem("%s: zlib data gives %s bytes, %d expected"
                         % (what, "more than %d" % size if more else len(out), size))
            return None
        if inflater.unused_data:
            self.problem("%s: %d bytes after the zlib data" % (what, len(inflater.unused_data)))
        return out

    def premultiplied(self, pixels, fmt, table, bitmap_id):
        """Colours with alpha are stored multiplied by it: no component above its alpha."""
        if fmt == 3:
            colours = pixels[:table * 4]
            alpha = colours[3::4]
            parts = (colours[0::4], colours[1::4], colours[2::4])
        else:
            alpha = pixels[0::4]
            parts = (pixels[1::4], pixels[2::4], pixels[3::4])
        if any(any(map(gt, part, alpha)) for part in parts):
            self.problem("bitmap %d: a colour component above its alpha (not premultiplied)"
                         % bitmap_id)

    def jpeg2(self, r, code, timeline, index):
        bitmap_id = r.u16()
        if code == 35:
            alpha_offset = r.u32()
            if alpha_offset > r.left():
                raise Malformed("alpha data offset %d past the tag's end" % alpha_offset)
            size = check_jpeg(self, r.take(alpha_offset), "bitmap %d" % bitmap_id)
            packed = r.take(r.left())
            if size is not None:
                self.inflate(packed, size[0] * size[1], "bitmap %d alpha" % bitmap_id)
        else:
            check_jpeg(self, r.take(r.left()), "bitmap %d" % bitmap_id)
        self.define(bitmap_id, code)

    # --- fonts and text ------------------------------------------------------------------

    def define_font(self, r, code, timeline, index):
        font_id = r.u16()
        flags = r.u8()
        has_layout, wide_offsets, wide_codes = flags & 0x80, flags & 0x08, flags & 0x04
        if code == 75 and not wide_codes:
            self.problem("DefineFont3 without wide codes")
        r.u8()  # language code; 0 means none
        r.take(r.u8())  # name
        glyphs = r.u16()
        table = r.pos
        offsets = [r.u32() if wide_offsets else r.u16() for _ in range(glyphs)]
        code_table = r.u32() if wide_offsets else r.u16()
        ends = offsets[1:] + [code_table]
        if offsets and offsets[0] != r.pos - table:
            self.problem("font %d: first glyph offset %d, its glyphs start at %d"
                         % (font_id, offsets[0], r.pos - table))
        for i, (start, end) in enumerate(zip(offsets, ends)):
            if not start <= end <= r.end - table:
                self.problem("font %d: glyph %d runs from %d to %d, outside the tag"
                             % (font_id, i, start, end))
                raise Malformed("cannot read the font's glyphs")
            glyph = Reader(r.data, table + start, table + end)
            try:
                ShapeWalk(self, 1, [None], [], font_glyph=True).read(glyph)
                if not glyph.at_end():
                    self.problem("font %d: glyph %d leaves %d bytes unread"
                                 % (font_id, i, glyph.end - glyph.pos))
            except Malformed as e:
                self.problem("font %d: glyph %d: %s" % (font_id, i, e))
        if not offsets and code_table != r.pos - table:
            self.problem("font %d: code table offset %d, the table starts at %d"
                         % (font_id, code_table, r.pos - table))
        r.pos = table + code_table
        codes = [r.u16() if wide_codes else r.u8() for _ in range(glyphs)]
        if any(a >= b for a, b in zip(codes, codes[1:])):
            self.problem("font %d: code table not in ascending order" % font_id)
        if has_layout:
            r.s16(), r.s16(), r.s16()  # ascent, descent, leading
            for _ in range(glyphs):
                r.s16()
            for _ in range(glyphs):
                read_rect(r)
            for _ in range(r.u16()):
                r.take(4 if wide_codes else 2)
                r.s16()
        self.define(font_id, code, glyphs)

    def define_text(self, r, code, timeline, index):
        text_id = r.u16()
        read_rect(r)
        read_matrix(r)
        glyph_bits, advance_bits = r.u8(), r.u8()
        glyphs = None  # of the font chosen, None while unknown
        chosen = reported = False
        while True:
            first = r.ub(1)
            if first == 0:
                if r.ub(7):
                    raise Malformed("text record type 0 with flags set")
                break
            if r.ub(3):
                self.problem("reserved text record bits set")
            has_font, has_color, has_y, has_x = (r.ub(1) for _ in range(4))
            if has_font:
                font = self.use(r.u16(), kinds=FONT_TAGS, what="font")
                glyphs = font[1] if font else None
                chosen = True
            if has_color:
                rgb(r, code == 33)
            if has_x:
                r.s16()
            if has_y:
                r.s16()
            if has_font:
                r.u16()  # height
            count = r.u8()
            if count and not chosen:
                self.problem("glyphs before any font is chosen")
            for _ in range(count):
                glyph = r.ub(glyph_bits)
                r.sb(advance_bits)
                if glyphs is not None and glyph >= glyphs and not reported:
                    self.problem("glyph index %d, the font has %d glyphs" % (glyph, glyphs))
                    reported = True
            r.align()
        self.define(text_id, code)

    # --- buttons and actions -------------------------------------------------------------

    def define_button2(self, r, code, timeline, index):
        button_id = r.u16()
        if r.ub(7):
            self.problem("reserved button bits set")
        r.ub(1)  # track as menu
        offset_at = r.pos
        action_offset = r.u16()
        records = 0
        while True:
            flags = r.u8()
            if flags == 0:
                break
            if flags & 0xC0:
                self.problem("reserved button record bits set")
            if not flags & 0x0F:
                self.problem("button record in no state")
            char_id = r.u16()
            r.u16()  # depth
            self.use(char_id, kinds=DISPLAYABLE)
            read_matrix(r)
            read_cxform(r, alpha=True)
            if flags & 0x10:
                raise Malformed("button filter lists are not read by this reader")
            if flags & 0x20:
                r.u8()  # blend mode
            records += 1
        if records == 0:
            self.problem("button without records")
        if action_offset == 0:
            if r.left():
                self.problem("action offset 0 but %d bytes of actions follow" % r.left())
        elif offset_at + action_offset != r.pos:
            self.problem("action offset %d, the actions start %d bytes after it"
                         % (action_offset, r.pos - offset_at))
        else:
            while True:
                start = r.pos
                size = r.u16()
                r.u16()  # conditions and key code
                stop = start + size if size else r.end
                if size and stop > r.end:
                    raise Malformed("condition action size %d past the tag's end" % size)
                self.actions(r.data, r.pos, stop)
                r.pos = stop
                if not size:
                    break
        self.define(button_id, code)

    def do_action(self, r, code, timeline, index):
        if self.actionscript3:
            self.problem("DoAction in a movie marked ActionScript 3, whose player ignores it")
        self.actions(r.data, r.pos, r.end)
        r.pos = r.end

    def actions(self, data, start, end):
        """An action block that fills data[start:end] and ends with ActionEnd: every action
        known and read to its length, every branch and code block ending on an action."""
        r = Reader(data, start, end)
        boundaries = set()
        branches = []  # (where the branch is, target, region it must stay in)
        regions = [(start, end)]  # the block, then the function and With bodies open
        try:
            while True:
                while len(regions) > 1 and r.pos >= regions[-1][1]:
                    if r.pos > regions[-1][1]:
                        self.problem("a code block ends inside the action at byte %d"
                                     % (regions[-1][1] - start))
                    regions.pop()
                at = r.pos
                boundaries.add(at)
                action = r.u8()
                if action == 0:
                    break
                length = r.u16() if action >= 0x80 else 0
                body = Reader(data, r.pos, r.pos + length)
                if body.end > end:
                    raise Malformed("action %#x at byte %d runs past the block"
                                    % (action, at - start))
                r.pos = body.end
                blocks = self.action(action, body, at - start)
                if not body.at_end():
                    self.problem("action %#x at byte %d: %d bytes left after its fields"
                                 % (action, at - start, body.end - body.pos))
                if action in (0x99, 0x9D):
                    branches.append((at, r.pos + blocks[0], regions[-1]))
                    continue
                stop = r.pos
                for size in blocks:
                    stop += size
                    if stop > regions[-1][1]:
                        self.problem("code block of action %#x at byte %d ends past its "
                                     "enclosing block" % (action, at - start))
                    branches.append((at, stop, regions[-1]))
                if blocks and sum(blocks):
                    regions.append((r.pos, stop))
        except Malformed as e:
            self.problem("actions: %s" % e)
            return
        if r.pos != end:
            self.problem("actions: %d bytes after ActionEnd" % (end - r.pos))
        for at, target, (low, high) in branches:
            if target not in boundaries or not low <= target <= high:
                self.problem("action at byte %d: branch or block end at byte %d is not an "
                             "action of its block" % (at - start, target - start))

    def action(self, code, r, at):
        """Reads one action's fields; returns the branch offset, or its code block sizes."""
        if code < 0x80:
            if code not in PLAIN_ACTIONS:
                self.problem("unknown action %#x at byte %d" % (code, at))
            return ()
        if code in (0x81,):  # GotoFrame
            r.u16()
        elif code == 0x83:  # GetURL
            r.string(), r.string()
        elif code == 0x87:  # StoreRegister
            r.u8()
        elif code == 0x88:  # ConstantPool
            count = r.u16()
            for _ in range(count):
                r.string()
            self.constant_pool_size = count
        elif code == 0x8A:  # WaitForFrame
            r.u16(), r.u8()
        elif code in (0x8B, 0x8C):  # SetTarget, GoToLabel
            r.string()
        elif code == 0x8D:  # WaitForFrame2
            r.u8()
        elif code == 0x96:
            self.push(r, at)
        elif code in (0x99, 0x9D):  # Jump, If
            return (r.s16(),)
        elif code == 0x9A:  # GetURL2
            r.u8()
        elif code == 0x9E:  # Call
            pass
        elif code == 0x9F:  # GotoFrame2
            if r.u8() & 0x02:
                r.u16()
        elif code == 0x94:  # With
            return (r.u16(),)
        elif code == 0x9B:  # DefineFunction
            r.string()
            for _ in range(r.u16()):
                r.string()
            return (r.u16(),)
        elif code == 0x8E:  # DefineFunction2
            r.string()
            params = r.u16()
            r.u8(), r.u16()  # register count, flags
            for _ in range(params):
                r.u8(), r.string()
            return (r.u16(),)
        elif code == 0x8F:  # Try
            flags = r.u8()
            sizes = (r.u16(), r.u16(), r.u16())
            if flags & 0x04:
                r.u8()
            else:
                r.string()
            return sizes
        else:
            self.problem("unknown action %#x at byte %d" % (code, at))
            r.take(r.left())
        return ()

    def push(self, r, at):
        while r.left():
            kind = r.u8()
            if kind == 0:
                r.string()
            elif kind in (1, 7):
                r.take(4)
            elif kind in (2, 3):
                pass
            elif kind in (4, 5, 8):
                index = r.u8()
                if kind == 8:
                    self.constant(index, at)
            elif kind == 6:
                r.take(8)
            elif kind == 9:
                self.constant(r.u16(), at)
            else:
                raise Malformed("push of unknown type %d at byte %d" % (kind, at))

    def constant(self, index, at):
        if self.constant_pool_size is None or index >= self.constant_pool_size:
            self.problem("push of constant %d at byte %d, the pool holds %s"
                         % (index, at, self.constant_pool_size))


PLAIN_ACTIONS = set(range(0x04, 0x16)) | {0x17, 0x18, 0x1C, 0x1D} | set(range(0x20, 0x2D)) \
    | set(range(0x30, 0x38)) | set(range(0x3A, 0x56)) | set(range(0x60, 0x6A))
PLAIN_ACTIONS -= {0x16, 0x19, 0x1A, 0x1B, 0x1E, 0x1F, 0x2D, 0x2E, 0x2F, 0x38, 0x39}
DISPLAYABLE = {2, 22, 32, 83, 11, 33, 34, 39}


def inside(inner, outer):
    return (outer[0] <= inner[0] and inner[1] <= outer[1]
            and outer[2] <= inner[2] and inner[3] <= outer[3])


def inside_point(bounds, x, y, margin):
    # Curve extremes are computed, not stored: half a twip of rounding either way.
    slack = 0.5 if x != int(x) or y != int(y) else 0
    return (bounds[0] <= x - margin + slack and x + margin - slack <= bounds[1]
            and bounds[2] <= y - margin + slack and y + margin - slack <= bounds[3])


class ShapeWalk:
    """Shape records to the end record: style indices in range of the styles in force, and
    every point an edge reaches, with the width of the line that strokes it."""

    def __init__(self, validator, shape_version, fills, lines, font_glyph=False):
        self.v = validator
        self.version = shape_version
        self.fills = fills
        self.lines = lines
        self.font_glyph = font_glyph
        self.points = []

    def read(self, r):
        fill_bits, line_bits = r.ub(4), r.ub(4)
        x = y = 0
        width = 0
        after_style = True
        while True:
            if r.ub(1):  # an edge
                if after_style:
                    self.points.append((x, y, width))
                    after_style = False
                straight = r.ub(1)
                n = r.ub(4) + 2
                if straight:
                    if r.ub(1):
                        x, y = x + r.sb(n), y + r.sb(n)
                    elif r.ub(1):
                        y += r.sb(n)
                    else:
                        x += r.sb(n)
                    self.points.append((x, y, width))
                else:
                    cx, cy = x + r.sb(n), y + r.sb(n)
                    ax, ay = cx + r.sb(n), cy + r.sb(n)
                    for px, py in curve_extremes(x, y, cx, cy, ax, ay):
                        self.points.append((px, py, width))
                    x, y = ax, ay
                continue
            flags = r.ub(5)
            if flags == 0:
                r.align()
                return
            new_styles, line_style, fill1, fill0, move_to = ((flags >> (4 - i)) & 1
                                                             for i in range(5))
            after_style = True
            if move_to:
                n = r.ub(5)
                x, y = r.sb(n), r.sb(n)
            for present, name, count in ((fill0, "fill style 0", len(self.fills)),
                                         (fill1, "fill style 1", len(self.fills))):
                if present:
                    value = r.ub(fill_bits)
                    if value > count:
                        self.v.problem("%s %d, %d fill styles defined" % (name, value, count))
            if line_style:
                value = r.ub(line_bits)
                if value > len(self.lines):
                    self.v.problem("line style %d, %d line styles defined"
                                   % (value, len(self.lines)))
                width = self.lines[value - 1] if 0 < value <= len(self.lines) else 0
            if new_styles:
                if self.version < 2 or self.font_glyph:
                    raise Malformed("new styles where the format allows none")
                self.fills, self.lines = self.v.styles(r, self.version)
                fill_bits, line_bits = r.ub(4), r.ub(4)
                width = 0


def curve_extremes(x0, y0, cx, cy, x1, y1):
    """The end point of a quadratic curve and the points where it turns in x or y."""
    out = [(x1, y1)]
    for a, b, c, axis in ((x0, cx, x1, 0), (y0, cy, y1, 1)):
        denominator = a - 2 * b + c
        if denominator:
            t = (a - b) / denominator
            if 0 < t < 1:
                out.append(tuple((1 - t) ** 2 * p + 2 * (1 - t) * t * q + t * t * s
                                 for p, q, s in ((x0, cx, x1), (y0, cy, y1))))
    return out


def check_jpeg(validator, data, what):
    """The image's (width, height), or None when the JPEG data is not sound."""
    jpeg = Jpeg(data)
    for text in jpeg.problems:
        validator.problem("%s: JPEG %s" % (what, text))
    return None if jpeg.problems else jpeg.size


class Jpeg:
    """JPEG data as the format defines it: SOI, marker segments, scans, EOI, nothing after.
    A sequential scan's entropy-coded data is walked block by block with its Huffman tables,
    so a scan cut short or interrupted by a stray marker is found even where a decoder only
    warns and fills in; then a real decode when Pillow is there."""

    def __init__(self, data):
        self.problems = []
        self.size = None
        self.components = {}  # id -> (horizontal, vertical) sampling
        self.tables = {}  # (class, id) -> lookup of the next 16 bits
        self.restart_interval = 0
        self.sequential = False
        if data[:4] == b"\xff\xd9\xff\xd8":  # a stray header before the image, allowed
            data = data[4:]
        parts = self.read(data)
        if self.problems or Image is None:
            return
        # Tables and image may come as separate SOI..EOI parts; a decoder wants them as one.
        merged = b"".join([parts[0][:-2]] + [p[2:-2] for p in parts[1:]] + [b"\xff\xd9"])
        try:
            with Image.open(io.BytesIO(merged)) as image:
                image.load()
                if image.size != self.size:
                    self.problems.append("decodes to %r, its frame says %r"
                                         % (image.size, self.size))
        except Exception as e:  # any failure to decode is the finding
            self.problems.append("does not decode: %s" % e)

    def read(self, data):
        """The SOI..EOI parts of the data."""
        parts = []
        frames = 0
        pos = 0
        while pos < len(data):
            if data[pos:pos + 2] != b"\xff\xd8":
                self.problems.append("no SOI at byte %d" % pos)
                return parts
            start = pos
            pos += 2
            while True:
                if data[pos:pos + 1] != b"\xff":
                    self.problems.append("no EOI" if pos >= len(data)
                                         else "byte %d is not a marker" % pos)
                    return parts
                while data[pos:pos + 1] == b"\xff":
                    pos += 1
                if pos >= len(data):
                    self.problems.append("no EOI")
                    return parts
                marker = data[pos]
                pos += 1
                if marker == 0xD9:
                    break
                if marker == 0xD8 or 0xD0 <= marker <= 0xD7 or marker == 0x01:
                    self.problems.append("marker %02X outside a scan at byte %d"
                                         % (marker, pos - 2))
                    return parts
                length = struct.unpack(">H", data[pos:pos + 2])[0] if pos + 2 <= len(data) \
                    else 0
                if length < 2 or pos + length > len(data):
                    self.problems.append("segment %02X cut short" % marker)
                    return parts
                segment = data[pos + 2:pos + length]
                pos += length
                try:
                    if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
                        frames += 1
                        self.frame(marker, segment)
                    elif marker == 0xC4:
                        self.huffman_tables(segment)
                    elif marker == 0xDD:
                        self.restart_interval = struct.unpack(">H", segment[:2])[0]
                    elif marker == 0xDA:
                        end = self.scan_end(data, pos)
                        if self.size is None:
                            self.problems.append("scan before the frame header")
                        elif self.sequential:
                            self.walk_scan(segment, data[pos:end])
                        pos = end
                except (IndexError, struct.error):
                    self.problems.append("segment %02X cut short" % marker)
                if self.problems:
                    return parts
            parts.append(data[start:pos])
        if frames != 1:
            self.problems.append("%d frame headers" % frames)
        return parts

    def frame(self, marker, segment):
        if marker not in (0xC0, 0xC1, 0xC2):
            self.problems.append("frame type %02X (players show baseline, extended and "
                                 "progressive Huffman frames)" % marker)
        height, width, count = struct.unpack(">HHB", segment[1:6])
        self.size = (width, height)
        if width == 0 or height == 0:
            self.problems.append("frame of %dx%d pixels" % (width, height))
        for i in range(count):
            component, sampling = segment[6 + 3 * i], segment[7 + 3 * i]
            self.components[component] = (sampling >> 4, sampling & 15)
        if len(segment) != 6 + 3 * count:
            self.problems.append("frame header of %d bytes for %d components"
                                 % (len(segment), count))
        self.sequential = marker != 0xC2

    def huffman_tables(self, segment):
        i = 0
        while i < len(segment):
            kind = segment[i]
            counts = segment[i + 1:i + 17]
            symbols = segment[i + 17:i + 17 + sum(counts)]
            if len(counts) < 16 or len(symbols) < sum(counts):
                raise IndexError
            i += 17 + sum(counts)
            lookup = [0] * 65536
            code = n = 0
            for length, count in enumerate(counts, 1):
                for symbol in symbols[n:n + count]:
                    if code >= 1 << length:
                        self.problems.append("Huffman table with more codes than fit")
                        return
                    span = 1 << (16 - length)
                    lookup[code * span:(code + 1) * span] = [length << 8 | symbol] * span
                    code += 1
                n += count
                code <<= 1
            self.tables[kind >> 4, kind & 15] = lookup

    @staticmethod
    def scan_end(data, pos):
        """Where the entropy-coded data ends: at a marker that is neither a stuffed zero
        nor a restart."""
        while True:
            pos = data.find(b"\xff", pos)
            if pos < 0 or pos + 1 >= len(data):
                return len(data)
            following = data[pos + 1]
            if following != 0 and not 0xD0 <= following <= 0xD7:
                return pos
            pos += 2

    def walk_scan(self, header, entropy):
        count = header[0]
        scan = []
        for i in range(count):
            component, selectors = header[1 + 2 * i], header[2 + 2 * i]
            if component not in self.components:
                self.problems.append("scan of component %d, which the frame lacks" % component)
                return
            for kind, table in ((0, selectors >> 4), (1, selectors & 15)):
                if (kind, table) not in self.tables:
                    self.problems.append("scan uses Huffman table %d/%d, never defined"
                                         % (kind, table))
                    return
            scan.append((self.components[component], self.tables[0, selectors >> 4],
                         self.tables[1, selectors & 15]))
        if tuple(header[1 + 2 * count:4 + 2 * count]) != (0, 63, 0):
            self.problems.append("sequential scan with spectral selection or approximation")
            return
        width, height = self.size
        h_max = max(h for h, _ in self.components.values())
        v_max = max(v for _, v in self.components.values())
        if count == 1:
            (h, v), dc, ac = scan[0]
            columns = -(-(-(-width * h // h_max)) // 8)
            rows = -(-(-(-height * v // v_max)) // 8)
            mcu = [(dc, ac)]
        else:
            columns, rows = -(-width // (8 * h_max)), -(-height // (8 * v_max))
            mcu = [(dc, ac) for (h, v), dc, ac in scan for _ in range(h * v)]
        mcus = columns * rows
        segments = self.restart_segments(entropy)
        interval = self.restart_interval or mcus
        expected = -(-mcus // interval)
        if len(segments) != expected:
            self.problems.append("scan has %d restart intervals, %d expected"
                                 % (len(segments), expected))
            return
        for i, segment in enumerate(segments):
            blocks = mcu * min(interval, mcus - i * interval)
            try:
                if not self.walk_blocks(segment, blocks):
                    return
            except IndexError:  # a table whose codes include the padding's ones
                self.problems.append("scan data ends before its last block")
                return

    def restart_segments(self, entropy):
        """The entropy-coded segments between restart markers, stuffed zeros removed."""
        segments = []
        start = 0
        for i in range(len(entropy) - 1):
            if entropy[i] == 0xFF and 0xD0 <= entropy[i + 1] <= 0xD7:
                if entropy[i + 1] != 0xD0 + len(segments) % 8:
                    self.problems.append("restart marker %02X out of order" % entropy[i + 1])
                segments.append(entropy[start:i])
                start = i + 2
        segments.append(entropy[start:])
        return [s.replace(b"\xff\x00", b"\xff") for s in segments]

    def walk_blocks(self, data, blocks):
        bits = 8 * len(data)
        data = data + b"\xff\xff\xff\xff"
        # The 24 bits from each byte on: any 16 bits from a bit position in one look-up.
        windows = [a << 16 | b << 8 | c for a, b, c in zip(data, data[1:], data[2:])]
        pos = 0
        for dc, ac in blocks:
            entry = dc[(windows[pos >> 3] >> (8 - (pos & 7))) & 0xFFFF]
            if not entry:
                return self.bad_code(pos, bits)
            pos += (entry >> 8) + (entry & 15)
            k = 1
            while k < 64:
                entry = ac[(windows[pos >> 3] >> (8 - (pos & 7))) & 0xFFFF]
                if not entry:
                    return self.bad_code(pos, bits)
                size, run = entry & 15, (entry >> 4) & 15
                pos += (entry >> 8) + size
                if size:
                    k += run + 1
                elif run == 15:
                    k += 16
                else:
                    break
            if k > 64:
                self.problems.append("a block of more than 64 coefficients")
                return False
            if pos > bits:
                self.problems.append("scan data ends before its last block")
                return False
        if bits - pos >= 8:
            self.problems.append("%d bytes of scan data after its last block"
                                 % ((bits - pos) // 8))
            return False
        return True

    def bad_code(self, pos, bits):
        # Past the data's end the walk reads the padding's ones, which no code is.
        self.problems.append("scan data ends before its last block" if pos + 16 > bits
                             else "a Huffman code no table holds")
        return False


TAG_HANDLERS = {
    0: Validator.end, 1: Validator.show_frame, 2: Validator.define_shape,
    5: Validator.remove_object, 9: Validator.background, 11: Validator.define_text,
    12: Validator.do_action, 20: Validator.lossless, 21: Validator.jpeg2,
    22: Validator.define_shape, 24: Validator.rest, 26: Validator.place_object2,
    28: Validator.remove_object2, 32: Validator.define_shape, 33: Validator.define_text,
    34: Validator.define_button2, 35: Validator.jpeg2, 36: Validator.lossless,
    39: Validator.define_sprite, 43: Validator.frame_label, 48: Validator.define_font,
    65: Validator.script_limits, 69: Validator.file_attributes, 75: Validator.define_font,
    77: Validator.metadata, 83: Validator.define_shape,
}


def validate(data):
    """The problems of one movie, each one line; an empty list when it is sound."""
    return Validator().run(bytes(data))


def main(paths):
    failed = False
    for path in paths:
        with open(path, "rb") as fh:
            problems = validate(fh.read())
        for text in problems:
            print("%s: %s" % (path, text))
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
