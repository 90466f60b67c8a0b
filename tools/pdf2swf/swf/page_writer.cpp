#include "page_writer.h"

#include "bitmap.h"
#include "bitmap_limits.h"
#include "error.h"
#include "page_pacing.h"
#include "swf_tag_writer.h"
#include "tag_codes.h"

#include <algorithm>
#include <cmath>

namespace pdf2swf {

namespace {

// Measured in bench/pdf2swf: level 1 is twice as fast as the default for 20 % more bytes.
constexpr int kLosslessZlibLevel = 1;
constexpr uint16_t kPageDepth = 1;

} // namespace

double bitmapScaleWithinLimits(double width, double height) {
    if (!(width > 0 && height > 0)) {
        return 1;
    }
    double scale = std::min({1.0, kMaxBitmapSide / width, kMaxBitmapSide / height});
    // (s*w + 1)(s*h + 1) <= pixels, solved for s.
    const double a = width * height;
    const double b = width + height;
    const double c = 1 - static_cast<double>(kMaxBitmapPixels);
    scale = std::min(scale, (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a));
    // A hair below the bound, so that rounding in the arithmetic cannot cross it.
    return scale < 1 ? scale * (1 - 1e-9) : scale;
}

PageWriter::PageWriter(SwfTagWriter& swf, int jpegQuality, const PagePacing& pacing)
    : swf_(swf)
    , lossless_(kLosslessZlibLevel)
    , jpegEncoder_(jpegQuality)
    , pacing_(pacing) {}

std::string PageWriter::write(const FramePage& page, const std::vector<std::vector<uint8_t>>& fonts,
                              Bitmap bitmap) {
    for (const auto& font : fonts) {
        swf_.tag(kDefineFont3, font);
    }
    const int width = bitmap.width;
    const int height = bitmap.height;
    if (std::max(width, height) > kMaxBitmapSide ||
        static_cast<long>(width) * height > kMaxBitmapPixels) {
        throw Error("a bitmap of " + std::to_string(width) + "x" + std::to_string(height) +
                    " pixels is larger than players accept");
    }
    size_t bytes = 0;
    const bool exact = lossless_.index(bitmap);
    if (exact) {
        // The next page is being rendered meanwhile; give it this page's memory.
        bitmap.owner.reset();
        lossless_.compress(paletted_);
        swf_.defineBitsLossless(page.bitmapId, paletted_);
        bytes = paletted_.zlibData.size();
    } else {
        jpegEncoder_.encode(bitmap, jpeg_);
        bitmap.owner.reset();
        swf_.defineBitsJpeg2(page.bitmapId, jpeg_);
        bytes = jpeg_.size();
    }
    swf_.defineBitmapShape(page.shapeId, page.bitmapId, page.widthTwips, page.heightTwips, width,
                           height);
    // One depth for all pages: each new page takes the place of the one before.
    if (page.frame != 1) {
        swf_.removeObject2(kPageDepth);
    }
    swf_.placeObject2(page.shapeId, kPageDepth, page.frame);
    pacing_.writeFrameActions(swf_, page.frame == 1);
    swf_.showFrame();
    return "page " + std::to_string(page.pageNumber) + ": bitmap " + std::to_string(width) + "x" +
           std::to_string(height) + (exact ? ", lossless, " : ", JPEG, ") + std::to_string(bytes) +
           " bytes";
}

} // namespace pdf2swf
