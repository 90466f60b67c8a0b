"""Writes PDFs whose cost could run far beyond what their page shows, for the pdf2swf bounds
tests and benchmark: images and masks of huge declared sizes (their data a few bytes, as in
a 1 KB file; poppler pads what is missing), one filled path of very many crossing curves,
and a dash pattern of thousands of zero-length dashes with round caps. Each case is a Letter
page; a test shows exactly what it draws."""
import random
import zlib

from drawing_pdf import write_drawing
from image_pdf import stream, write_pdf

LETTER = (612, 792)
IMAGE = b"/Type /XObject /Subtype /Image "


def image(width, height, colors=b"/DeviceRGB", bits=8, entries=b"", data=b"\x80" * 64,
          compress=False):
    """An image XObject of the declared size holding `data`."""
    return stream(IMAGE + b"/Width %d /Height %d /ColorSpace %s /BitsPerComponent %d %s"
                  % (width, height, colors, bits, entries), data, compress)


def stencil(width, height, data=b"\x55" * 64):
    return stream(IMAGE + b"/Width %d /Height %d /ImageMask true" % (width, height), data)


def write_images(path, objects, content, page=LETTER):
    """objects: image XObjects, numbered from 3 in order and named /X3, /X4, ... in the
    page's resources (an SMask entry names its mask's number)."""
    shared = {3 + i: body for i, body in enumerate(objects)}
    resources = b"/XObject << %s >>" % b" ".join(b"/X%d %d 0 R" % (n, n) for n in shared)
    write_pdf(path, [(page, content, resources, b"")], shared)


def masked(path, width, height, mask_width, mask_height, mask=None,
           place=b"400 0 0 400 100 200"):
    """An image (object 3) over a soft mask (object 4), shown at `place` (a matrix)."""
    mask = mask or image(mask_width, mask_height, b"/DeviceGray")
    write_images(path, [image(width, height, entries=b"/SMask 4 0 R"), mask],
                 b"q %s cm /X3 Do Q" % place)


def single(path, width, height, place=b"400 0 0 400 100 200", **kwargs):
    write_images(path, [image(width, height, **kwargs)], b"q %s cm /X3 Do Q" % place)


def curves(path, count, seed=1, step=12):
    """One filled path of `count` curves, each `step` points or so long, wandering over the
    page and back across itself."""
    rng = random.Random(seed)
    w, h = LETTER
    x, y = w / 2, h / 2

    def near(x, y):
        return (min(w - 36, max(36, x + rng.uniform(-step, step))),
                min(h - 36, max(36, y + rng.uniform(-step, step))))

    ops = [b"%.1f %.1f m" % (x, y)]
    for _ in range(count):
        c1, c2, (x, y) = near(x, y), near(x, y), near(x, y)
        ops.append(b"%.1f %.1f %.1f %.1f %.1f %.1f c" % (*c1, *c2, x, y))
    write_drawing(path, [(LETTER, b"0.2 0.4 0.8 rg\n" + b"\n".join(ops) + b"\nf")])


def dashes(path, zeros, rect=b"36 36 540 720"):
    """A frame stroked with `zeros` zero-length dashes (round caps: each is a dot) and then
    one unit's gap, so that every unit of its length holds half of them."""
    pattern = b" ".join([b"0"] * zeros + [b"1"])
    write_drawing(path, [(LETTER, b"1 J 4 w 0 0 1 RG [%s] 0 d %s re S" % (pattern, rect))])


# Fixtures at the fill and dash limits. Under `TWIPS` a user unit is a twip at the default
# zoom, with y upwards, so that every point lands on a whole twip.
TWIPS = b"0.05 0 0 0.05 0 0 cm "


def comb(edges, tooth=200):
    """A closed path of exactly `edges` edges that neither cross nor touch: teeth one twip
    wide and `tooth` high, on a base below them."""
    # 4 edges a tooth; down to the base, along it, and back up when the path is closed.
    teeth, extra = divmod(edges - 3, 4)
    ops = [b"0 0 m"]
    for i in range(teeth):
        ops.append(b"%d %d l %d %d l %d 0 l %d 0 l" % (2 * i, tooth, 2 * i + 1, tooth,
                                                      2 * i + 1, 2 * i + 2))
    width = 2 * teeth
    ops.append(b"%d -10 l" % width)
    # The base, split so that the count comes out exact.
    ops += [b"%d -10 l" % (width - width * (k + 1) // (extra + 1)) for k in range(extra)]
    ops.append(b"0 -10 l h f")
    return (width // 20 + 20, tooth // 20 + 20), TWIPS + b"1 0 0 1 20 20 cm " + b" ".join(ops)


def stacked_bars(count, width=2000):
    """`count` bars of one twip, one above another a twip apart, each as wide as the others:
    the fill's crossing test compares every pair of edges whose x-extents overlap, here
    7 count^2 - 2 count pairs, and its inside test 4 edges a bar."""
    ops = b" ".join(b"0 %d %d 1 re" % (2 * i, width) for i in range(count))
    return (width // 20 + 20, count // 10 + 20), TWIPS + b"1 0 0 1 20 20 cm " + ops + b" f"


def grid(groups, bars, extra=False):
    """`groups` tall bars side by side, each crossed by `bars` short bars at 4 pairs of
    edges; `extra` adds one short bar across the first tall bar (4 more). The groups lie
    apart, so the crossing test compares few pairs."""
    height = 4 * bars + 4
    ops = []
    for j in range(groups):
        ops.append(b"%d 0 1 %d re" % (10 * j + 4, height))
        ops += [b"%d %d 5 1 re" % (10 * j + 2, 4 * i + 4) for i in range(bars)]
    if extra:
        ops.append(b"2 2 5 1 re")
    return ((10 * groups // 20 + 20, height // 20 + 20),
            TWIPS + b"1 0 0 1 20 20 cm " + b" ".join(ops) + b" f")


def dash_lines(passes):
    """One stroke of lines under the pattern [2 2] (twips), which takes it through exactly
    `passes` boundaries between dashes and gaps: 999 for each line of 2000 twips."""
    full, rest = divmod(passes, 999)
    lengths = [2000] * full + ([2 * rest + 2] if rest else [])
    ops = b" ".join(b"0 %d m %d %d l" % (4 * i, length, 4 * i)
                    for i, length in enumerate(lengths))
    return ((120, len(lengths) // 5 + 20),
            TWIPS + b"1 0 0 1 20 20 cm [2 2] 0 d 1 w 0 0 1 RG " + ops + b" S")


def full_mask(width, height):
    """A soft mask's data in full, a disc on black, deflated: its size is real."""
    packer = zlib.compressobj(6)
    parts = []
    radius = min(width, height) / 2
    for y in range(height):
        dy = y + 0.5 - height / 2
        half = int(max(0.0, radius * radius - dy * dy) ** 0.5)
        left = width // 2 - half
        parts.append(packer.compress(b"\x00" * left + b"\xff" * (2 * half) +
                                     b"\x00" * (width - left - 2 * half)))
    parts.append(packer.flush())
    return b"".join(parts)


# The cases the benchmark measures: name -> writer of the PDF at a path.
CASES = {
    "smask 30000x30000 (1x1 image)": lambda p: masked(p, 1, 1, 30000, 30000),
    "smask 60000x60000 (1x1 image)": lambda p: masked(p, 1, 1, 60000, 60000),
    "smask 30000x30000, full data": lambda p: masked(p, 1, 1, 0, 0, mask=stream(
        IMAGE + b"/Width 30000 /Height 30000 /ColorSpace /DeviceGray /BitsPerComponent 8 "
        b"/Filter /FlateDecode", full_mask(30000, 30000))),
    "image width 2147483647": lambda p: single(p, 2147483647, 2),
    "image height 2147483647, smask": lambda p: masked(p, 16, 2147483647, 64, 2147483647),
    "image width 1.5e9, height 1": lambda p: single(p, 1500000000, 1),
    "path of 100,000 curves": lambda p: curves(p, 100000),
    "2,000 zero dashes, round caps": lambda p: dashes(p, 2000),
}
