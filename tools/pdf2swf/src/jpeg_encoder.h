#pragma once

#include <cstdint>
#include <vector>

namespace poppler {
class image;
}

namespace pdf2swf {

// Compresses rendered pages to baseline JPEG with libjpeg-turbo. Pages without colour
// are stored as one-channel grayscale: smaller, and quicker to encode.
class JpegEncoder {
public:
    explicit JpegEncoder(int quality)
        : quality_(quality) {}

    // Replaces `out` with one complete JPEG stream (SOI ... EOI).
    void encode(const poppler::image& bitmap, std::vector<uint8_t>& out) const;

    static bool isGray(const poppler::image& bitmap);

private:
    int quality_;
};

} // namespace pdf2swf
