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


def _function(body):
    """DefineFunction of no name and no parameters, its body after it."""
    return b"\x9b" + struct.pack("<H", 5) + b"\x00" + struct.pack("<HH", 0, len(body)) + body


def _if(skip):
    return b"\x9d" + struct.pack("<Hh", 2, skip)


def _jump(skip):
    return b"\x99" + struct.pack("<Hh", 2, skip)


def first_frame(pace, interval_ms=0):
    """DoAction of frame 1, for pace "timer" (the timeline stands still and a timer steps it
    a page at a time, looping after the last page as a playing movie does), "timeline" (it
    plays) or "stop" (-t: a stop at every frame):

        stop();  // but on a playing timeline
        if (!pageKeys) {  // frame 1 runs again whenever the pages come back to it
            pageKeys = new Object();
            pageKeys.onKeyDown = function () {
                pageKey = Key.getCode();
                if (pageKey == 39 || pageKey == 40 || pageKey == 34) { pause; nextFrame(); }
                if (pageKey == 37 || pageKey == 38 || pageKey == 33) { pause; prevFrame(); }
                if (pageKey == 36) { pause; gotoAndStop(1); }
                if (pageKey == 35) { pause; gotoAndStop(_totalframes); }
                if (pageKey == 32) { if (pagePaused) resume; else pause; }  // not with -t
            };
            Key.addListener(pageKeys);
            pageStep = function () { gotoAndStop(_currentframe % _totalframes + 1); };
            pageTimer = setInterval(pageStep, interval_ms);  // these two with a timer
        }

    pause is pagePaused = 1 and clearInterval(pageTimer) (timer) or stop() (timeline);
    with -t nothing. resume is pagePaused = 0 and the setInterval again, or play()."""
    start_timer = (_push("pageTimer", interval_ms, "pageStep") + b"\x1c" +
                   _push(2, "setInterval") + b"\x3d\x1d")
    pause, resume = b"", b""
    if pace == "timer":
        pause = (_push("pagePaused", 1) + b"\x1d" + _push("pageTimer") + b"\x1c" +
                 _push(1, "clearInterval") + b"\x3d\x17")
        resume = _push("pagePaused", 0) + b"\x1d" + start_timer
    elif pace == "timeline":
        pause = _push("pagePaused", 1) + b"\x1d\x07"
        resume = _push("pagePaused", 0) + b"\x1d\x06"

    def on_keys(keys, actions):
        test = b""
        for i, key in enumerate(keys):
            test += _push("pageKey") + b"\x1c" + _push(key) + b"\x49" + (b"\x11" if i else b"")
        return test + b"\x12" + _if(len(actions)) + actions

    handler = (_push("pageKey", 0, "Key") + b"\x1c" + _push("getCode") + b"\x52\x1d" +
               on_keys((39, 40, 34), pause + b"\x04") +
               on_keys((37, 38, 33), pause + b"\x05") +
               on_keys((36,), pause + b"\x81\x02\x00\x00\x00") +
               on_keys((35,), pause + _push("_totalframes") + b"\x1c\x9f\x01\x00\x00"))
    if pace != "stop":
        toggle = (_push("pagePaused") + b"\x1c" + _if(len(pause) + 5) + pause +
                  _jump(len(resume)) + resume)
        handler += on_keys((32,), toggle)
    once = (_push("pageKeys", "pageKeys", 0, "Object") + b"\x40\x1d\x1c" +
            _push("onKeyDown") + _function(handler) + b"\x4f" +
            _push("pageKeys") + b"\x1c" + _push(1, "Key") + b"\x1c" + _push("addListener") +
            b"\x52\x17")
    if pace == "timer":
        step = (_push("_currentframe") + b"\x1c" + _push("_totalframes") + b"\x1c" + b"\x3f" +
                _push(1) + b"\x47" + b"\x9f\x01\x00\x00")
        once += _push("pageStep") + _function(step) + b"\x1d" + start_timer
    code = ((b"" if pace == "timeline" else b"\x07") + _push("pageKeys") + b"\x1c" +
            _if(len(once)) + once + b"\x00")
    return tag(DO_ACTION, code)
