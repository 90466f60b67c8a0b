/*
 * Builds a DefineBitsLossless2 body in 32-bit format. The size is checked first, then each pixel
 * is turned from B, G, R, alpha into premultiplied A, R, G, B in a tightly packed buffer. That
 * buffer is zlib-compressed in one call and placed after the id, format and size fields.
 */
#include "define_bits_lossless2.h"

#include "bit_writer.h"
#include "bitmap.h"
#include "bitmap_limits.h"
#include "checked_fields.h"
#include "error.h"

#include <string>
#include <zlib.h>

namespace pdf2swf {

namespace {

uint8_t premultiplied(uint8_t value, uint8_t alpha) {
    // Rounds to the nearest value instead of down: 200 with alpha 128 gives (25600 + 127) / 255 =
    // 100.
    return static_cast<uint8_t>((value * alpha + 127) / 255);
}

} // namespace

std::vector<uint8_t> defineBitsLossless2(uint16_t bitmapId, const Bitmap& bitmap, int zlibLevel) {
    // Sizes of zero, more than kMaxBitmapSide on a side or more than kMaxBitmapPixels in all are
    // refused before any memory is taken. The product is computed as a long.
    if (bitmap.width < 1 || bitmap.height < 1 || bitmap.width > kMaxBitmapSide ||
        bitmap.height > kMaxBitmapSide ||
        static_cast<long>(bitmap.width) * bitmap.height > kMaxBitmapPixels) {
        throw Error("bitmap: " + std::to_string(bitmap.width) + "x" +
                    std::to_string(bitmap.height) + " pixels is not a size players accept");
    }
    std::vector<uint8_t> argb(static_cast<size_t>(bitmap.width) * bitmap.height * 4);
    uint8_t* out = argb.data();
    for (int y = 0; y < bitmap.height; ++y) {
        // Input rows start every bytesPerRow bytes, which may be more than width * 4. The output
        // rows are packed with no padding.
        const uint8_t* in = bitmap.pixels + static_cast<size_t>(y) * bitmap.bytesPerRow;
        for (int x = 0; x < bitmap.width; ++x, in += 4, out += 4) {
            const uint8_t alpha = in[3];
            out[0] = alpha;
            // Input bytes are B, G, R, X, so in[2] is red and in[0] is blue.
            out[1] = premultiplied(in[2], alpha);
            out[2] = premultiplied(in[1], alpha);
            out[3] = premultiplied(in[0], alpha);
        }
    }
    // compressBound gives a buffer that is large enough for any input. compress2 then replaces
    // packedSize with the size it actually wrote, and only that many bytes are copied.
    uLongf packedSize = compressBound(static_cast<uLong>(argb.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, argb.data(), static_cast<uLong>(argb.size()),
                  zlibLevel) != Z_OK) {
        throw Error("bitmap: zlib compression failed");
    }
    BitWriter body;
    body.u16(bitmapId);
    body.u8(5); // BitmapFormat: 32-bit ARGB
    body.u16(u16Field(static_cast<uint64_t>(bitmap.width), "bitmap width"));
    body.u16(u16Field(static_cast<uint64_t>(bitmap.height), "bitmap height"));
    std::vector<uint8_t> bytes = body.bytes();
    bytes.insert(bytes.end(), packed.begin(), packed.begin() + static_cast<long>(packedSize));
    return bytes;
}

} // namespace pdf2swf
