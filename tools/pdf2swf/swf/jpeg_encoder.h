#pragma once

#include <cstdint>
#include <vector>

namespace pdf2swf {

struct Bitmap;

// Compresses rendered pages to baseline JPEG with libjpeg-turbo: for pages with too many
// colours for a colour table (photographs, gradients).
class JpegEncoder {
public:
    explicit JpegEncoder(int quality)
        : quality_(quality) {}

    // Replaces `out` with one complete JPEG stream (SOI ... EOI).
    void encode(const Bitmap& bitmap, std::vector<uint8_t>& out) const;

private:
    int quality_;
};

} // namespace pdf2swf
