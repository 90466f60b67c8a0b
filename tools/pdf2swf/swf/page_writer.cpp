#include "page_writer.h"

#include "bitmap.h"
#include "swf_tag_writer.h"

namespace pdf2swf {

namespace {

// Measured in bench/pdf2swf: level 1 is twice as fast as the default for 20 % more bytes.
constexpr int kLosslessZlibLevel = 1;
constexpr uint16_t kPageDepth = 1;

} // namespace

PageWriter::PageWriter(SwfTagWriter& swf, int jpegQuality, bool stopEveryPage)
    : swf_(swf)
    , lossless_(kLosslessZlibLevel)
    , jpegEncoder_(jpegQuality)
    , stopEveryPage_(stopEveryPage) {}

std::string PageWriter::write(const FramePage& page, Bitmap bitmap) {
    const int width = bitmap.width;
    const int height = bitmap.height;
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
    // One depth for all pages: each new page replaces the one before.
    swf_.placeObject2(page.shapeId, kPageDepth, !page.first);
    if (stopEveryPage_) {
        swf_.doActionStop();
    }
    swf_.showFrame();
    return "page " + std::to_string(page.pageNumber) + ": bitmap " + std::to_string(width) + "x" +
           std::to_string(height) + (exact ? ", lossless, " : ", JPEG, ") + std::to_string(bytes) +
           " bytes";
}

} // namespace pdf2swf
