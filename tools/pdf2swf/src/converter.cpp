/*
 * Renders each selected PDF page to a bitmap and writes a movie with one frame per page. Every
 * page's pixels are encoded losslessly as a colour table when they hold at most 256 colours, and
 * as JPEG otherwise. The bitmap fills a shape of the page's size, and that shape is placed at
 * depth 1, replacing the previous frame's page. The document is opened, each page's size is
 * checked, and the header is written before any page is rendered. Poppler's queued messages are
 * passed to the verbose log after opening and after each page.
 */
#include "converter.h"

#include "error.h"
#include "jpeg_encoder.h"
#include "lossless_encoder.h"
#include "movie_file.h"
#include "pdf_document.h"
#include "swf_tag_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <poppler/cpp/poppler-image.h>

namespace pdf2swf {

namespace {

// Flash players stop drawing shapes beyond about 6500 pixels a side.
constexpr double kMaxStagePixels = 6400;
// libjpeg's limit, and far beyond any sensible page bitmap.
constexpr double kMaxBitmapPixels = 65500;
// Measured in bench/pdf2swf: level 1 is twice as fast as the default for 20 % more bytes.
constexpr int kLosslessZlibLevel = 1;
constexpr int kLosslessZlibStrategy = Z_FILTERED;

// Points are 1/72 inch and a twip is 1/20 pixel, so a 612-point width at 72 dpi gives 612 * 72 /
// 72 * 20 = 12240 twips.
int32_t toTwips(double points, double dpi) {
    return static_cast<int32_t>(std::lround(points * dpi / 72.0 * 20.0));
}

void forwardPopplerMessages(const Log& log) {
    for (const auto& message : PdfDocument::takeMessages()) {
        log.verbose("poppler: " + message);
    }
}

} // namespace

// Prints each resolved page's size in pixels at the zoom, to two decimals, without rendering
// anything.
void Converter::printPageInfo(std::ostream& out) const {
    const PdfDocument document(options_.input, options_.password);
    for (int page : options_.pages.resolve(document.pageCount())) {
        const PageSize size = document.pageSize(page);
        char line[128];
        std::snprintf(line, sizeof line, "page=%d width=%.2f height=%.2f\n", page,
                      size.width * options_.zoom / 72.0, size.height * options_.zoom / 72.0);
        out << line;
    }
}

void Converter::convert() const {
    const PdfDocument document(options_.input, options_.password);
    forwardPopplerMessages(log_);
    const std::vector<int> pages = options_.pages.resolve(document.pageCount());
    // Each page takes two character ids (bitmap and shape) out of 65535.
    if (pages.size() > 32767) {
        throw Error("a movie holds at most 32767 pages; select fewer with -p");
    }

    // Page bitmaps are rendered at zoom times oversample dpi, while the shapes that show them keep
    // the zoom's size.
    const double bitmapDpi = options_.zoom * options_.oversample;
    SwfMovieHeader header;
    header.compressed = options_.compress;
    header.version = options_.swfVersion;
    header.frameRate = options_.frameRate;
    header.frameCount = static_cast<uint16_t>(pages.size());
    std::vector<PageSize> sizes;
    sizes.reserve(pages.size());
    for (int page : pages) {
        const PageSize size = document.pageSize(page);
        const double largest = std::max(size.width, size.height);
        // Both limits are checked against the page's longer side: the stage at the zoom, and the
        // rendered bitmap at bitmapDpi. Every page is checked before the file is opened, so a page
        // that is too large stops the run before anything is written.
        if (largest * options_.zoom / 72.0 > kMaxStagePixels ||
            largest * bitmapDpi / 72.0 > kMaxBitmapPixels) {
            throw Error("page " + std::to_string(page) + " is too large at this zoom");
        }
        // Pages of different sizes share the stage of the largest.
        header.widthTwips = std::max(header.widthTwips, toTwips(size.width, options_.zoom));
        header.heightTwips = std::max(header.heightTwips, toTwips(size.height, options_.zoom));
        sizes.push_back(size);
    }

    MovieFile file(options_.output, options_.compress);
    SwfTagWriter swf(file);
    swf.header(header);
    swf.fileAttributes();
    swf.setBackgroundColor(0xFF, 0xFF, 0xFF);

    const PageRenderer renderer(document);
    LosslessEncoder lossless(kLosslessZlibLevel);
    const JpegEncoder jpegEncoder(options_.jpegQuality);
    PalettedBitmap paletted;
    std::vector<uint8_t> jpeg;
    for (size_t i = 0; i < pages.size(); ++i) {
        // Odd ids are bitmaps and even ids are the shapes that fill with them, so ids are unique
        // across pages.
        const auto bitmapId = static_cast<uint16_t>(2 * i + 1);
        const auto shapeId = static_cast<uint16_t>(2 * i + 2);
        {
            const poppler::image bitmap = renderer.render(pages[i], bitmapDpi);
            size_t bytes = 0;
            // encode() returns false when the page has more than 256 colours, and the JPEG path is
            // then taken instead.
            const bool exact = lossless.encode(bitmap, paletted);
            if (exact) {
                swf.defineBitsLossless(bitmapId, paletted);
                bytes = paletted.zlibData.size();
            } else {
                jpegEncoder.encode(bitmap, jpeg);
                swf.defineBitsJpeg2(bitmapId, jpeg);
                bytes = jpeg.size();
            }
            // The shape has the page's own size in twips, not the stage's, and the bitmap's pixel
            // size lets it scale the oversampled pixels to fit.
            swf.defineBitmapShape(shapeId, bitmapId, toTwips(sizes[i].width, options_.zoom),
                                  toTwips(sizes[i].height, options_.zoom), bitmap.width(),
                                  bitmap.height());
            log_.verbose("page " + std::to_string(pages[i]) + " (" + std::to_string(i + 1) + "/" +
                         std::to_string(pages.size()) + "): bitmap " +
                         std::to_string(bitmap.width()) + "x" + std::to_string(bitmap.height()) +
                         (exact ? ", lossless, " : ", JPEG, ") + std::to_string(bytes) + " bytes");
        }
        forwardPopplerMessages(log_);
        // One depth for all pages: each new page replaces the one before.
        swf.placeObject2(shapeId, 1, i > 0);
        if (options_.stopEveryPage) {
            swf.doActionStop();
        }
        swf.showFrame();
    }
    swf.end();
    // The commit comes after end() so that the movie is finished before the file is committed.
    file.commit();
    log_.notice("wrote '" + options_.output + "': " + std::to_string(pages.size()) +
                (pages.size() == 1 ? " page, " : " pages, ") + std::to_string(file.length()) +
                " bytes" + (options_.compress ? " before compression" : ""));
}

} // namespace pdf2swf
