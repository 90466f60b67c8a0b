/*
 * Turns a rendered page into a colour table and one index byte per pixel, for a lossless bitmap,
 * or reports that the page has too many colours. Each pixel is looked up in ColorIndex, which
 * hands out table indexes in order of first appearance and refuses a 257th colour. Index rows are
 * padded to multiples of 4 bytes and written after a 768-byte table area. The used part of the
 * table is then moved to sit directly before the rows, and that run is zlib-compressed into the
 * output.
 */
#include "lossless_encoder.h"

#include "error.h"

#include <algorithm>
#include <array>
#include <poppler/cpp/poppler-image.h>
#include <zlib.h>

namespace pdf2swf {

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
        // Multiplying by 2654435761 and keeping the top 10 bits of the 32-bit product spreads
        // colours over slots 0 to 1023.
        uint32_t slot = (color * 2654435761u) >> 22;
        // At most 256 of the 1024 slots are ever filled, so an empty slot always ends the probe.
        while (keys_[slot] != kEmpty) {
            if (keys_[slot] == color) {
                return values_[slot];
            }
            slot = (slot + 1) & (kSlots - 1);
        }
        // A colour already in the table is still found after the table is full; only a new colour
        // gets -1.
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
    // No 24-bit colour equals this value, so it can mark empty slots.
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    std::array<uint32_t, kSlots> keys_;
    std::array<uint8_t, kSlots> values_{};
    int count_ = 0;
};

} // namespace

bool LosslessEncoder::encode(const poppler::image& bitmap, PalettedBitmap& out) {
    const int width = bitmap.width();
    const int height = bitmap.height();
    // Rows are padded to 4-byte multiples: a width of 10 gives a stride of 12.
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t(3);
    indexed_.assign(kTableBytes + stride * static_cast<size_t>(height), 0);

    ColorIndex colors;
    const auto* data = reinterpret_cast<const uint8_t*>(bitmap.const_data());
    const auto rowBytes = static_cast<size_t>(bitmap.bytes_per_row());
    uint8_t* table = indexed_.data();
    uint8_t* rows = indexed_.data() + kTableBytes;
    // No 24-bit colour equals this start value, so the first pixel always takes a lookup. After
    // that, runs of equal pixels reuse the last index.
    uint32_t lastColor = 0xFFFFFFFFu;
    uint8_t lastIndex = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixel = data + static_cast<size_t>(y) * rowBytes;
        uint8_t* target = rows + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x, pixel += 4) {
            // Memory order is B, G, R, X.
            const uint32_t color = uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
            if (color != lastColor) {
                bool added = false;
                const int index = colors.indexOf(color, added);
                if (index < 0) {
                    // `out` has not been touched yet, so returning false leaves it as it was.
                    return false;
                }
                if (added) {
                    // The table stores red, green and blue, reversing the pixel's memory order.
                    table[3 * index + 0] = pixel[2];
                    table[3 * index + 1] = pixel[1];
                    table[3 * index + 2] = pixel[0];
                }
                lastColor = color;
                lastIndex = static_cast<uint8_t>(index);
            }
            target[x] = lastIndex;
        }
    }

    // The colour table holds only the colours in use; drop the unused tail of it.
    const size_t usedTable = 3 * static_cast<size_t>(colors.count());
    // With 3 colours, usedTable is 9, and the table is copied backward into bytes 759 to 767 so
    // that the compressed data starts there. copy_backward handles the overlap when the table is
    // moved right.
    const uint8_t* source = indexed_.data() + (kTableBytes - usedTable);
    if (usedTable < kTableBytes) {
        std::copy_backward(table, table + usedTable, indexed_.data() + kTableBytes);
    }
    const size_t sourceBytes = indexed_.size() - (kTableBytes - usedTable);

    // compressBound gives the worst-case size, and the buffer is shrunk to the real size
    // afterwards.
    uLongf packedBytes = compressBound(static_cast<uLong>(sourceBytes));
    out.zlibData.resize(packedBytes);
    if (compress2(out.zlibData.data(), &packedBytes, source, static_cast<uLong>(sourceBytes),
                  zlibLevel_) != Z_OK) {
        throw Error("zlib compression of a page failed");
    }
    out.zlibData.resize(packedBytes);
    out.width = width;
    out.height = height;
    out.colors = colors.count();
    return true;
}

} // namespace pdf2swf
