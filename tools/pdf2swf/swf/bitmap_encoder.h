#pragma once

#include "jpeg_encoder.h"
#include "lossless_encoder.h"

#include <cstdint>
#include <vector>

namespace pdf2swf {

struct Bitmap;

// A bitmap tag ready to write: DefineBitsLossless, DefineBitsLossless2 or DefineBitsJPEG2.
struct BitmapTag {
    uint16_t code = 0;
    std::vector<uint8_t> body;
};

// Stores a drawing's bitmaps as the page bitmaps are stored: a colour table when they have
// at most 256 colours, else JPEG at the movie's quality; bitmaps with alpha are lossless.
class BitmapEncoder {
public:
    explicit BitmapEncoder(int jpegQuality);

    // `alpha`: the fourth byte of each pixel is its alpha.
    BitmapTag encode(uint16_t bitmapId, const Bitmap& bitmap, bool alpha);
    // JPEG data stored as it is: one complete stream (SOI ... EOI).
    static BitmapTag jpeg(uint16_t bitmapId, const std::vector<uint8_t>& data);

private:
    LosslessEncoder lossless_;
    JpegEncoder jpeg_;
    PalettedBitmap paletted_;
};

} // namespace pdf2swf
