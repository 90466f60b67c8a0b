"""How far apart two pictures of the same page are, forgiving antialiasing and hinting."""
import numpy
from PIL import Image

# A pixel counts as different when a colour channel differs by more than this, out of 255,
# after the blur.
THRESHOLD = 51


def load(path):
    return numpy.asarray(Image.open(path).convert("RGB"), dtype=numpy.float32)


def blur(pixels):
    """Two passes of a 3x3 box filter: about a Gaussian of one pixel's radius."""
    for _ in range(2):
        padded = numpy.pad(pixels, ((1, 1), (1, 1), (0, 0)), mode="edge")
        pixels = sum(padded[y:y + pixels.shape[0], x:x + pixels.shape[1]]
                     for y in range(3) for x in range(3)) / 9
    return pixels


def difference(path_a, path_b):
    """Percent of pixels whose colour differs by more than THRESHOLD after the blur."""
    a, b = load(path_a), load(path_b)
    if a.shape != b.shape:
        raise ValueError("%s is %dx%d, %s is %dx%d" % (path_a, a.shape[1], a.shape[0], path_b,
                                                      b.shape[1], b.shape[0]))
    off = numpy.abs(blur(a) - blur(b)).max(axis=2) > THRESHOLD
    return 100.0 * off.mean()


def rb_swapped(path):
    """A copy of the picture with red and blue exchanged, as a wrong colour order makes it."""
    out = path[:-4] + ".rb.png"
    r, g, b = Image.open(path).convert("RGB").split()
    Image.merge("RGB", (b, g, r)).save(out)
    return out


def mean_difference(path_a, path_b):
    """Mean absolute difference of the blurred pictures, 0-255 over all channels: unlike
    difference(), it also sees edges that are only softer."""
    a, b = load(path_a), load(path_b)
    return float(numpy.abs(blur(a) - blur(b)).mean())


def vertical_shift(path_a, path_b, reach=1.5, step=0.125):
    """How many pixels picture a sits below picture b (negative: above), to the step: the
    shift of a, by linear interpolation between rows, that brings it nearest to b."""
    a, b = load(path_a), load(path_b)
    rows = numpy.arange(a.shape[0])
    inner = slice(int(numpy.ceil(reach)) + 1, a.shape[0] - int(numpy.ceil(reach)) - 1)

    def moved_up(by):
        at = numpy.clip(rows + by, 0, a.shape[0] - 1)
        low = numpy.floor(at).astype(int)
        high = numpy.minimum(low + 1, a.shape[0] - 1)
        part = (at - low)[:, None, None]
        return a[low] * (1 - part) + a[high] * part

    shifts = numpy.arange(-reach, reach + step / 2, step)
    errors = [float(((moved_up(s) - b)[inner] ** 2).mean()) for s in shifts]
    return float(shifts[int(numpy.argmin(errors))])
