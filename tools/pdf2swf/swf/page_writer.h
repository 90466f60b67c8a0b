#pragma once

#include "jpeg_encoder.h"
#include "lossless_encoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pdf2swf {

struct Bitmap;
class PagePacing;
class SwfTagWriter;

// The largest factor, at most 1, by which a bitmap of `width` x `height` pixels (before
// rounding up to whole pixels) can be scaled and stay within the players' limits.
double bitmapScaleWithinLimits(double width, double height);

struct FramePage {
    int pageNumber = 0;
    uint16_t bitmapId = 0;
    uint16_t shapeId = 0;
    int32_t widthTwips = 0;
    int32_t heightTwips = 0;
    uint16_t frame = 1; // the movie's frame, counted from 1
};

// Writes one frame per rendered page: the page bitmap (lossless when it has at most 256
// colours, else JPEG), a page-sized shape showing it, the shape placed over the page before.
class PageWriter {
public:
    PageWriter(SwfTagWriter& swf, int jpegQuality, const PagePacing& pacing);

    // `fonts` are DefineFont3 bodies the page's drawing defined, written first: later pages
    // use them. Takes the bitmap over to free it as soon as it has been read. Returns how the
    // page was stored, for the progress log. Throws Error for a bitmap beyond the limits.
    std::string write(const FramePage& page, const std::vector<std::vector<uint8_t>>& fonts,
                      Bitmap bitmap);

private:
    SwfTagWriter& swf_;
    LosslessEncoder lossless_;
    JpegEncoder jpegEncoder_;
    const PagePacing& pacing_;
    PalettedBitmap paletted_;
    std::vector<uint8_t> jpeg_;
};

} // namespace pdf2swf
