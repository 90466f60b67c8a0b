"""Writes PDFs of images, shadings and links for the pdf2swf tests: each page is a size, a
content stream, its resources and its annotations, over objects shared by all pages, so a
test shows exactly what the movie must hold."""
import io
import zlib

from PIL import Image

from pdf_file import save_pdf


def photo_jpeg(width=96, height=64, quality=90):
    """JPEG bytes of a smooth, many-coloured picture, as a camera would give."""
    image = Image.new("RGB", (width, height))
    image.putdata([(x * 255 // width, y * 255 // height, (x * y) % 256)
                   for y in range(height) for x in range(width)])
    out = io.BytesIO()
    image.save(out, "JPEG", quality=quality)
    return out.getvalue()


def stream(dictionary, data, compress=False):
    if compress:
        data = zlib.compress(data)
        dictionary += b" /Filter /FlateDecode"
    return b"<< %s /Length %d >>\nstream\n" % (dictionary, len(data)) + data + b"\nendstream"


def write_pdf(path, pages, shared):
    """pages: [((width, height), content, resources, annots)], each of the last three bytes;
    shared: {number: object bytes}, numbered from 3 up. Page objects follow them."""
    objects = {1: b"<< /Type /Catalog /Pages 2 0 R >>"}
    objects.update(shared)
    number = max(objects) + 1
    kids = []
    for (width, height), content, resources, annots in pages:
        kids.append(number)
        objects[number] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Contents %d 0 R "
                           b"/Resources << %s >> /Annots [%s] >>"
                           % (width, height, number + 1, resources, annots))
        objects[number + 1] = stream(b"", content)
        number += 2
    objects[2] = b"<< /Type /Pages /Count %d /Kids [%s] >>" % (
        len(kids), b" ".join(b"%d 0 R" % k for k in kids))
    save_pdf(path, objects, b"1.5")
    return kids
