#pragma once

#include <cstdint>
#include <vector>

namespace poppler {
class image;
}

namespace pdf2swf {

// A page as DefineBitsLossless format 3 wants it: a colour table of at most 256 RGB
// entries followed by one index byte per pixel (rows padded to 4 bytes), zlib-compressed.
struct PalettedBitmap {
    int width = 0;
    int height = 0;
    int colors = 0;
    std::vector<uint8_t> zlibData;
};

// Text pages have few distinct colours (anti-aliased ink on paper), and a colour table
// with zlib keeps them exact at a third of the size of a JPEG; see bench/pdf2swf.
class LosslessEncoder {
public:
    explicit LosslessEncoder(int zlibLevel)
        : zlibLevel_(zlibLevel) {}

    // False, leaving `out` unspecified, when the page has more than 256 colours.
    bool encode(const poppler::image& bitmap, PalettedBitmap& out);

private:
    int zlibLevel_;
    std::vector<uint8_t> indexed_; // colour table and index rows, kept between pages
};

} // namespace pdf2swf
