#pragma once

#include <cstdint>
#include <vector>

namespace pdf2swf {

struct Bitmap;

// The body of a DefineBitsLossless2 tag in format 5: the bitmap's pixels with their alpha
// (the fourth byte), as premultiplied A, R, G, B, zlib-compressed at `zlibLevel`.
std::vector<uint8_t> defineBitsLossless2(uint16_t bitmapId, const Bitmap& bitmap, int zlibLevel);

} // namespace pdf2swf
