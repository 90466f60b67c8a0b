"""Writes the small PDFs of the robustness cases: values beyond what a movie's fields hold
(matrices, coordinates, stage sizes), damaged JPEG data, a radial shading from a negative
radius, and elements that must not fail the file. Each function writes one PDF at `path`."""
import io
import struct

from PIL import Image

import image_pdf
from drawing_pdf import write_drawing

A4 = (595, 842)


def text_page(path, content, pages_before=0, pages_after=0):
    """One page of `content` (Helvetica is /F1) among ordinary pages."""
    ordinary = ((400, 200), b"0 0 1 rg 10 10 100 100 re f")
    write_drawing(path, [ordinary] * pages_before + [((400, 200), content)] +
                  [ordinary] * pages_after)


def image_page(path, placement, image, data, size=(400, 200), annots=b""):
    """One page showing image object `image` (its dictionary entries) through `placement`."""
    shared = {3: image_pdf.stream(b"/Type /XObject /Subtype /Image " + image, data)}
    image_pdf.write_pdf(path, [(size, b"q %s cm /Im Do Q" % placement,
                                b"/XObject << /Im 3 0 R >>", annots)], shared)


def inline_image_page(path, mask):
    """An inline image, or image mask, wholly off the page, whose data holds " EI" and then
    a red fill over the page; after the image, a blue square. Only the square shows when
    the data is read past."""
    data = b" EI 1 0 0 rg 0 0 400 200 re f "
    kind = b"/W %d /IM true" % (8 * len(data)) if mask else b"/W %d /CS /G /BPC 8" % len(data)
    text_page(path, b"q 1000000000 0 0 10 -2000000000 0 cm BI %s /H 1 ID %s EI Q "
                    b"0 0 1 rg 10 10 50 50 re f" % (kind, data))


def photo(width=96, height=64):
    image = Image.new("RGB", (width, height))
    image.putdata([(x * 255 // width, y * 255 // height, (x * y) % 256)
                   for y in range(height) for x in range(width)])
    out = io.BytesIO()
    image.save(out, "JPEG", quality=90)
    return out.getvalue()


def scan_data_start(jpeg):
    """Offset of the first byte after the start-of-scan header."""
    pos = 2
    while True:
        marker, length = jpeg[pos + 1], struct.unpack(">H", jpeg[pos + 2:pos + 4])[0]
        if marker == 0xDA:
            return pos + 2 + length
        pos += 2 + length


def damaged_jpeg(kind):
    """A photo's JPEG data with a stray DHT marker (FF C4) inside its scan data, or its
    scan data cut in half (the end-of-image marker kept)."""
    data = photo()
    start = scan_data_start(data)
    if kind == "stray marker":
        return data[:start + 40] + b"\xff\xc4" + data[start + 40:]
    return data[:start + (len(data) - start) // 2] + b"\xff\xd9"


def jpeg_page(path, data):
    image_page(path, b"192 0 0 128 10 60", b"/Width 96 /Height 64 /ColorSpace /DeviceRGB "
               b"/BitsPerComponent 8 /Filter /DCTDecode", data)


def radial_page(path, r0, r1):
    write_drawing(path, [((400, 200), b"/R sh")],
                  b"/Shading << /R << /ShadingType 3 /ColorSpace /DeviceRGB "
                  b"/Coords [200 100 %d 200 100 %d] /Function << /FunctionType 2 /Domain [0 1] "
                  b"/C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >>" % (r0, r1))


def link_page(path, address):
    """A page with a link to `address` and one to a short address."""
    links = {3: b"<< /Type /Annot /Subtype /Link /Rect [10 10 110 60] /A << /S /URI /URI (%s) >> >>"
                % address,
             4: b"<< /Type /Annot /Subtype /Link /Rect [10 80 110 120] "
                b"/A << /S /URI /URI (https://example.org/short) >> >>"}
    image_pdf.write_pdf(path, [((400, 200), b"0 0 1 rg 10 10 100 100 re f", b"",
                                b"3 0 R 4 0 R")], links)
