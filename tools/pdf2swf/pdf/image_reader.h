#pragma once

#include "bitmap.h"
#include "shape.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GfxImageColorMap;
class Stream;

namespace pdf2swf {

// An image's pixels as the writer takes them: B, G, R, alpha, top row first.
struct ImagePixels {
    int width = 0;
    int height = 0;
    bool alpha = false; // some pixel is not opaque
    std::vector<uint8_t> data;

    Bitmap bitmap() const { return {width, height, 4 * width, data.data(), nullptr}; }
};

struct ImageSize {
    int width = 0;
    int height = 0;
    bool operator==(const ImageSize&) const = default;
};

// Why an image or mask of the declared size, of `components` samples a pixel, is not read
// ("of 2147483647x2 pixels, ..."), or nothing when it may be.
std::optional<std::string> imageRefusal(int width, int height, int components);

// The size an image of `own` pixels is read at when the page shows its sides over `shown`
// pixels: no larger than either, and within the players' bitmap limits.
ImageSize readSize(ImageSize own, double shownWidth, double shownHeight);

// Images and masks are read row by row at their declared size and brought to `size` as
// they are read: the mean of the pixels an output pixel covers, or the nearest pixel.

// A colour image; samples whose every component lies in `maskColors` (pairs of lowest and
// highest value) are clear.
ImagePixels readImage(Stream* str, int width, int height, GfxImageColorMap& colorMap,
                      const int* maskColors, double opacity, ImageSize size);
// A stencil mask: `color` where a sample is (invert ? 1 : 0), clear elsewhere.
ImagePixels readStencil(Stream* str, int width, int height, bool invert, Rgba color,
                        ImageSize size);
// Multiplies the alpha by a one-bit mask, stretched over the image; the mask shows the
// image where a sample is (invert ? 1 : 0).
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
