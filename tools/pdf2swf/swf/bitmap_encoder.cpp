/*
 * Picks a tag for a drawing's bitmap. Bitmaps with alpha go to DefineBitsLossless2. Otherwise the
 * lossless encoder gets a first try, and if it does not accept the bitmap, JPEG is used. The
 * encoders and the paletted_ buffer are members, so one encoder serves many bitmaps.
 */
#include "bitmap_encoder.h"

#include "bitmap.h"
#include "define_bits_lossless2.h"
#include "tag_codes.h"

namespace pdf2swf {

namespace {

// Drawings' bitmaps are small beside page bitmaps: the default level costs little here.
constexpr int kZlibLevel = 6;

} // namespace

BitmapEncoder::BitmapEncoder(int jpegQuality)
    : lossless_(kZlibLevel)
    , jpeg_(jpegQuality) {}

BitmapTag BitmapEncoder::encode(uint16_t bitmapId, const Bitmap& bitmap, bool alpha) {
    // Alpha bitmaps always take the 32-bit lossless format, however many colours they have.
    if (alpha) {
        return {kDefineBitsLossless2, defineBitsLossless2(bitmapId, bitmap, kZlibLevel)};
    }
    // Only when index accepts the bitmap does compress fill paletted_. The tag body is then the
    // fields from losslessFields followed by paletted_'s zlib data.
    if (lossless_.index(bitmap)) {
        lossless_.compress(paletted_);
        BitmapTag tag{kDefineBitsLossless, losslessFields(bitmapId, paletted_)};
        tag.body.insert(tag.body.end(), paletted_.zlibData.begin(), paletted_.zlibData.end());
        return tag;
    }
    std::vector<uint8_t> data;
    jpeg_.encode(bitmap, data);
    return jpeg(bitmapId, data);
}

// A DefineBitsJPEG2 body is the character id, little-endian, followed by the JPEG data unchanged.
BitmapTag BitmapEncoder::jpeg(uint16_t bitmapId, const std::vector<uint8_t>& data) {
    BitmapTag tag{kDefineBitsJpeg2, {}};
    tag.body.reserve(2 + data.size());
    tag.body.push_back(static_cast<uint8_t>(bitmapId));
    tag.body.push_back(static_cast<uint8_t>(bitmapId >> 8));
    tag.body.insert(tag.body.end(), data.begin(), data.end());
    return tag;
}

} // namespace pdf2swf
