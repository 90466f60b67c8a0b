#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include <zlib.h>

namespace pdf2swf {

struct Bitmap;

// A page as DefineBitsLossless format 3 wants it: a colour table of at most 256 RGB
// entries followed by one index byte per pixel (rows padded to 4 bytes), zlib-compressed.
struct PalettedBitmap {
    int width = 0;
    int height = 0;
    int colors = 0;
    std::vector<uint8_t> zlibData;
};

// DefineBitsLossless's fields before the zlib data: id, format 3, size and colour count.
std::vector<uint8_t> losslessFields(uint16_t bitmapId, const PalettedBitmap& bitmap);

// Text pages have few distinct colours (anti-aliased ink on paper), and a colour table
// with zlib keeps them exact at a third of the size of a JPEG; see bench/pdf2swf.
class LosslessEncoder {
public:
    explicit LosslessEncoder(int zlibLevel)
        : deflater_(zlibLevel) {}

    // Maps the page to colour indexes; false when it has more than 256 colours. The
    // bitmap is not needed afterwards, so its memory can go before the slower compress().
    bool index(const Bitmap& bitmap);
    // Compresses what the last successful index() made.
    void compress(PalettedBitmap& out);

private:
    // One zlib stream reset per page, instead of its state allocated anew.
    class Deflater {
    public:
        explicit Deflater(int level);
        ~Deflater();
        Deflater(const Deflater&) = delete;
        Deflater& operator=(const Deflater&) = delete;
        void compress(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

    private:
        z_stream stream_{};
        std::unique_ptr<uint8_t[]> scratch_;
        size_t scratchSize_ = 0;
    };

    Deflater deflater_;
    std::vector<uint8_t> indexed_; // colour table and index rows, kept between pages
    size_t indexedStart_ = 0;      // where the used part of the colour table starts
    int width_ = 0;
    int height_ = 0;
    int colors_ = 0;
};

} // namespace pdf2swf
