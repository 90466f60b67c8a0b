"""Hand-built movies for questions about how a player shows pdf2swf's tag sequence: pages of
one solid colour or one bitmap each, written tag by tag, so that the tag order is the only
thing that differs between two movies. Tags are (code, payload) pairs."""
import struct
import zlib

from swf_validate import validate

END, SHOW_FRAME, DEFINE_SHAPE, SET_BACKGROUND = 0, 1, 2, 9
DO_ACTION, DEFINE_BITS_LOSSLESS, PLACE_OBJECT2, FILE_ATTRIBUTES = 12, 20, 26, 69
LONG_TAGS = {DEFINE_BITS_LOSSLESS}


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def put(self, value, n):
        for i in range(n - 1, -1, -1):
            self.acc = self.acc << 1 | (value >> i) & 1
            self.count += 1
            if self.count == 8:
                self.out.append(self.acc)
                self.acc = self.count = 0

    def signed(self, value, n):
        self.put(value & ((1 << n) - 1), n)

    def bytes(self):
        if self.count:
            self.put(0, 8 - self.count)
        return bytes(self.out)


def signed_bits(*values):
    return max(1, *(v.bit_length() + 1 for v in values))


def rect(bits, xmin, xmax, ymin, ymax):
    n = signed_bits(xmin, xmax, ymin, ymax)
    bits.put(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        bits.signed(v, n)


def tag(code, payload=b""):
    return code, bytes(payload)


def file_attributes(flags=0):
    return tag(FILE_ATTRIBUTES, struct.pack("<I", flags))


def background(rgb):
    return tag(SET_BACKGROUND, bytes(rgb))


def show_frame():
    return tag(SHOW_FRAME)


def stop():
    return tag(DO_ACTION, b"\x07\x00")


def place(character, depth=1, replace=False):
    return tag(PLACE_OBJECT2, struct.pack("<BHH", 0x03 if replace else 0x02, depth, character))


def _rect_shape(shape_id, width, height, fill_style):
    """A DefineShape rectangle over the whole stage with the one fill style given."""
    bits = Bits()
    rect(bits, 0, width, 0, height)
    head = struct.pack("<H", shape_id) + bits.bytes() + b"\x01" + fill_style + b"\x00"
    bits = Bits()
    bits.put(1, 4)  # fill bits
    bits.put(0, 4)  # line bits
    bits.put(0b000101, 6)  # style change: fill style 1 and move to
    n = 1
    bits.put(n, 5)
    bits.signed(0, n)
    bits.signed(0, n)
    bits.put(1, 1)
    for delta, vertical in ((width, False), (height, True), (-width, False), (-height, True)):
        n = max(2, signed_bits(delta))
        bits.put(0b11, 2)
        bits.put(n - 2, 4)
        bits.put(0, 1)
        bits.put(1 if vertical else 0, 1)
        bits.signed(delta, n)
    bits.put(0, 6)
    return tag(DEFINE_SHAPE, head + bits.bytes())


def solid_page(shape_id, width, height, rgb):
    return _rect_shape(shape_id, width, height, b"\x00" + bytes(rgb))


def bitmap_page(bitmap_id, shape_id, width, height, rgb, pixels=(40, 30)):
    """A 32-bit lossless bitmap of one colour, stretched over the stage: a page as today's
    movies hold it."""
    pw, ph = pixels
    argb = bytes((255, *rgb)) * (pw * ph)
    bitmap = tag(DEFINE_BITS_LOSSLESS,
                 struct.pack("<HBHH", bitmap_id, 5, pw, ph) + zlib.compress(argb))
    bits = Bits()
    bits.put(1, 1)
    sx, sy = round(width / pw * 65536), round(height / ph * 65536)
    n = signed_bits(sx, sy)
    bits.put(n, 5)
    bits.signed(sx, n)
    bits.signed(sy, n)
    bits.put(0, 1)
    bits.put(1, 5)
    bits.signed(0, 1)
    bits.signed(0, 1)
    fill = b"\x41" + struct.pack("<H", bitmap_id) + bits.bytes()
    return [bitmap, _rect_shape(shape_id, width, height, fill)]


def movie(tags, width, height, frame_rate=0.25, version=10):
    """The bytes of an uncompressed movie; the frame count is that of the ShowFrame tags."""
    bits = Bits()
    rect(bits, 0, width, 0, height)
    frames = sum(1 for code, _ in tags if code == SHOW_FRAME)
    body = bits.bytes() + struct.pack("<HH", round(frame_rate * 256), frames)
    for code, payload in list(tags) + [tag(END)]:
        if len(payload) < 0x3F and code not in LONG_TAGS:
            body += struct.pack("<H", code << 6 | len(payload))
        else:
            body += struct.pack("<HI", code << 6 | 0x3F, len(payload))
        body += payload
    data = b"FWS" + bytes([version]) + struct.pack("<I", 8 + len(body)) + body
    problems = validate(data)
    assert not problems, problems
    return data


def _push(*items):
    body = b""
    for item in items:
        if isinstance(item, int):
            body += b"\x07" + struct.pack("<i", item)
        else:
            body += b"\x00" + item.encode() + b"\x00"
    return b"\x96" + struct.pack("<H", len(body)) + body


def page_timer(interval_ms):
    """DoAction: stop(); clearInterval(pageTimer); pageTimer = setInterval(function () {
    gotoAndStop(_currentframe % _totalframes + 1); }, interval_ms) -- the timeline stands
    still and a timer steps it a page at a time, looping after the last page as a playing
    movie does. Going back to frame 1 runs this again, hence the clearInterval."""
    body = (_push("_currentframe") + b"\x1c" + _push("_totalframes") + b"\x1c" + b"\x3f" +
            _push(1) + b"\x47" + b"\x9f\x01\x00\x00")
    define = b"\x9b" + struct.pack("<H", 5) + b"\x00" + struct.pack("<HH", 0, len(body)) + body
    code = (b"\x07" + _push("pageTimer") + b"\x1c" + _push(1, "clearInterval") + b"\x3d\x17" +
            _push("pageTimer", interval_ms) + define + _push(2, "setInterval") + b"\x3d" +
            b"\x1d" + b"\x00")
    return tag(DO_ACTION, code)
