"""Writes one-page PDFs of drawings (no text, no images) for the vector tests: each page is
a size and its content stream, so a test shows exactly what it draws."""

from pdf_file import save_pdf


def write_drawing(path, pages, resources=b""):
    """pages: [((width, height), content bytes), ...]; /F1 is Helvetica, and `resources`
    adds entries to every page's resource dictionary."""
    objects = {1: b"<< /Type /Catalog /Pages 2 0 R >>"}
    kids = []
    number = 3
    for (width, height), content in pages:
        kids.append(number)
        objects[number] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %s %s] /Contents %d 0 R "
                           b"/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                           b"/BaseFont /Helvetica >> >> %s >> >>"
                           % (str(width).encode(), str(height).encode(), number + 1, resources))
        objects[number + 1] = b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream"
        number += 2
    objects[2] = b"<< /Type /Pages /Count %d /Kids [%s] >>" % (
        len(kids), b" ".join(b"%d 0 R" % k for k in kids))
    save_pdf(path, objects)


# A five-pointed star drawn in one stroke: its centre is inside under the nonzero rule
# and outside under even-odd. In PDF units, y upwards; at (x, y) with radius 50.
def star(x, y):
    points = [(0, 50), (29.4, -40.5), (-47.6, 15.5), (47.6, 15.5), (-29.4, -40.5)]
    ops = [b"%.1f %.1f %s" % (x + px, y + py, b"m" if i == 0 else b"l")
           for i, (px, py) in enumerate(points)]
    return b" ".join(ops) + b" h"
