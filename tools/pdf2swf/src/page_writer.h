#pragma once

#include "jpeg_encoder.h"
#include "lossless_encoder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace poppler {
class image;
}

namespace pdf2swf {

class Log;
class SwfTagWriter;

struct FramePage {
    int pageNumber = 0;
    uint16_t bitmapId = 0;
    uint16_t shapeId = 0;
    int32_t widthTwips = 0;
    int32_t heightTwips = 0;
    bool first = false;
};

// Writes one frame per rendered page: the page bitmap (lossless when it has at most 256
// colours, else JPEG), a page-sized shape showing it, the shape placed over the page before.
class PageWriter {
public:
    PageWriter(SwfTagWriter& swf, int jpegQuality, bool stopEveryPage, const Log& log);

    // Takes the bitmap over to free it as soon as it has been read.
    void write(const FramePage& page, std::shared_ptr<const poppler::image> bitmap);

private:
    SwfTagWriter& swf_;
    LosslessEncoder lossless_;
    JpegEncoder jpegEncoder_;
    bool stopEveryPage_;
    const Log& log_;
    PalettedBitmap paletted_;
    std::vector<uint8_t> jpeg_;
};

} // namespace pdf2swf
