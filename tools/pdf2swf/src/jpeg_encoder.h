#pragma once

#include <cstdint>
#include <vector>

namespace poppler {
class image;
}

namespace pdf2swf {

// Compresses rendered pages to baseline JPEG with libjpeg-turbo: for pages with too many
// colours for a colour table (photographs, gradients).
class JpegEncoder {
public:
    explicit JpegEncoder(int quality)
        : quality_(quality) {}

    // Replaces `out` with one complete JPEG stream (SOI ... EOI).
    void encode(const poppler::image& bitmap, std::vector<uint8_t>& out) const;

private:
    int quality_;
};

} // namespace pdf2swf
