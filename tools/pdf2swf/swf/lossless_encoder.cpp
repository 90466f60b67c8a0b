#include "lossless_encoder.h"

#include "bit_writer.h"
#include "bitmap.h"
#include "checked_fields.h"
#include "error.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <zlib.h>

namespace pdf2swf {

std::vector<uint8_t> losslessFields(uint16_t bitmapId, const PalettedBitmap& bitmap) {
    BitWriter fields;
    fields.u16(bitmapId);
    fields.u8(3); // BitmapFormat: 8-bit colour-mapped
    fields.u16(u16Field(static_cast<uint64_t>(bitmap.width), "bitmap width"));
    fields.u16(u16Field(static_cast<uint64_t>(bitmap.height), "bitmap height"));
    fields.u8(u8Field(static_cast<uint64_t>(bitmap.colors - 1), "bitmap colour table"));
    return fields.bytes();
}

namespace {

constexpr int kMaxColors = 256;
constexpr size_t kTableBytes = 3 * kMaxColors;

// Open addressing over 24-bit colours; 1024 slots for at most 256 keys stays short-probed.
class ColorIndex {
public:
    ColorIndex() { keys_.fill(kEmpty); }

    // The colour's index, or -1 once a 257th colour turns up; `added` tells a new colour.
    int indexOf(uint32_t color, bool& added) {
        added = false;
        uint32_t slot = (color * 2654435761u) >> 22;
        while (keys_[slot] != kEmpty) {
            if (keys_[slot] == color) {
                return values_[slot];
            }
            slot = (slot + 1) & (kSlots - 1);
        }
        if (count_ == kMaxColors) {
            return -1;
        }
        keys_[slot] = color;
        values_[slot] = static_cast<uint8_t>(count_);
        added = true;
        return count_++;
    }

    int count() const { return count_; }

private:
    static constexpr uint32_t kSlots = 1024;
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    std::array<uint32_t, kSlots> keys_;
    std::array<uint8_t, kSlots> values_{};
    int count_ = 0;
};

bool sameEight(const uint8_t* pixels, uint32_t word) {
    uint32_t words[8];
    std::memcpy(words, pixels, sizeof words);
    bool same = true;
    for (uint32_t w : words) {
        same &= w == word;
    }
    return same;
}

} // namespace

LosslessEncoder::Deflater::Deflater(int level) {
    if (deflateInit(&stream_, level) != Z_OK) {
        throw Error("cannot start zlib compression");
    }
}

LosslessEncoder::Deflater::~Deflater() {
    deflateEnd(&stream_);
}

void LosslessEncoder::Deflater::compress(const uint8_t* data, size_t size,
                                         std::vector<uint8_t>& out) {
    deflateReset(&stream_);
    // Deflate into scratch space that is never cleared, then keep only what was used.
    const size_t bound = deflateBound(&stream_, static_cast<uLong>(size));
    if (scratchSize_ < bound) {
        scratch_ = std::make_unique_for_overwrite<uint8_t[]>(bound);
        scratchSize_ = bound;
    }
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = static_cast<uInt>(size);
    stream_.next_out = scratch_.get();
    stream_.avail_out = static_cast<uInt>(bound);
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) {
        throw Error("zlib compression of a page failed");
    }
    out.assign(scratch_.get(), scratch_.get() + (bound - stream_.avail_out));
}

bool LosslessEncoder::index(const Bitmap& bitmap) {
    const int width = bitmap.width;
    const int height = bitmap.height;
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t(3);
    // Every byte is written below, so no clearing; the row padding is zeroed explicitly.
    indexed_.resize(kTableBytes + stride * static_cast<size_t>(height));

    ColorIndex colors;
    const auto* data = bitmap.pixels;
    const auto rowBytes = static_cast<size_t>(bitmap.bytesPerRow);
    uint8_t* table = indexed_.data();
    uint8_t* rows = indexed_.data() + kTableBytes;
    uint32_t lastColor = 0xFFFFFFFFu;
    uint32_t lastWord = 0; // lastColor with its fourth byte; 0 matches no opaque pixel
    uint8_t lastIndex = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixel = data + static_cast<size_t>(y) * rowBytes;
        uint8_t* target = rows + static_cast<size_t>(y) * stride;
        int x = 0;
        while (x < width) {
            // Long runs of one colour (the paper) go eight pixels at a time.
            if (x + 8 <= width && sameEight(pixel, lastWord)) {
                std::memset(target + x, lastIndex, 8);
                x += 8;
                pixel += 32;
                continue;
            }
            // Bytes B, G, R, X in memory: as a little-endian word, 0xXXRRGGBB.
            uint32_t word;
            std::memcpy(&word, pixel, sizeof word);
            const uint32_t color = word & 0xFFFFFFu;
            if (color != lastColor) {
                bool added = false;
                const int index = colors.indexOf(color, added);
                if (index < 0) {
                    return false;
                }
                if (added) {
                    table[3 * index + 0] = static_cast<uint8_t>(color >> 16);
                    table[3 * index + 1] = static_cast<uint8_t>(color >> 8);
                    table[3 * index + 2] = static_cast<uint8_t>(color);
                }
                lastColor = color;
                lastIndex = static_cast<uint8_t>(index);
            }
            lastWord = word;
            target[x] = lastIndex;
            ++x;
            pixel += 4;
        }
        std::memset(target + width, 0, stride - static_cast<size_t>(width));
    }

    // The colour table holds only the colours in use; drop the unused tail of it.
    const size_t usedTable = 3 * static_cast<size_t>(colors.count());
    if (usedTable < kTableBytes) {
        std::copy_backward(table, table + usedTable, indexed_.data() + kTableBytes);
    }
    indexedStart_ = kTableBytes - usedTable;
    width_ = width;
    height_ = height;
    colors_ = colors.count();
    return true;
}

void LosslessEncoder::compress(PalettedBitmap& out) {
    deflater_.compress(indexed_.data() + indexedStart_, indexed_.size() - indexedStart_,
                       out.zlibData);
    out.width = width_;
    out.height = height_;
    out.colors = colors_;
}

} // namespace pdf2swf
