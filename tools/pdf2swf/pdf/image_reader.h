#pragma once

#include "bitmap.h"
#include "shape.h"

#include <cstdint>
#include <optional>
#include <vector>

class GfxImageColorMap;
class Stream;

namespace pdf2swf {

// An image's pixels as the writer takes them: B, G, R, alpha, top row first. Images beyond
// the players' limits are read at a lower resolution (nearest pixel).
struct ImagePixels {
    int width = 0;
    int height = 0;
    bool alpha = false; // some pixel is not opaque
    std::vector<uint8_t> data;

    Bitmap bitmap() const { return {width, height, 4 * width, data.data(), nullptr}; }
};

// A colour image; samples whose every component lies in `maskColors` (pairs of lowest and
// highest value) are clear.
ImagePixels readImage(Stream* str, int width, int height, GfxImageColorMap& colorMap,
                      const int* maskColors, double opacity);
// A stencil mask: `color` where a sample is (invert ? 1 : 0), clear elsewhere.
ImagePixels readStencil(Stream* str, int width, int height, bool invert, Rgba color);
// Multiplies the alpha by a one-bit mask of its own size, stretched over the image; the
// mask shows the image where a sample is (invert ? 1 : 0).
void applyMask(ImagePixels& image, Stream* mask, int width, int height, bool invert);
// Multiplies the alpha by a soft mask's grey levels, stretched over the image.
void applySoftMask(ImagePixels& image, Stream* mask, int width, int height,
                   GfxImageColorMap& maskMap);

// The JPEG data a DCT-encoded image holds, when players show it as the PDF does: grey or
// RGB of 8 bits, no Decode array changing the values, the size the PDF gives, and data
// that decodes with no warning.
std::optional<std::vector<uint8_t>> storedJpeg(Stream* str, int width, int height,
                                               GfxImageColorMap& colorMap);

} // namespace pdf2swf
