#include "converter.h"

#include "error.h"
#include "movie_file.h"
#include "ordered_worker.h"
#include "page_writer.h"
#include "pdf_document.h"
#include "swf_tag_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace pdf2swf {

namespace {

// Bitmap sides are 16-bit in DefineBitsLossless, and libjpeg stops at 65500.
constexpr double kMaxBitmapSide = 65500;
// A few bitmaps of this size are in memory at once: keep that within a desktop's means.
constexpr double kMaxBitmapPixels = 100e6;

int32_t toTwips(double points, double dpi) {
    return static_cast<int32_t>(std::lround(points * dpi / 72.0 * 20.0));
}

void forwardPopplerMessages(const Log& log) {
    for (const auto& message : PdfDocument::takeMessages()) {
        log.verbose("poppler: " + message);
    }
}

} // namespace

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
        const double bitmapWidth = size.width * bitmapDpi / 72.0;
        const double bitmapHeight = size.height * bitmapDpi / 72.0;
        if (std::max(bitmapWidth, bitmapHeight) > kMaxBitmapSide ||
            bitmapWidth * bitmapHeight > kMaxBitmapPixels) {
            throw Error("page " + std::to_string(page) + " is too large at this zoom");
        }
        // Pages of different sizes share the stage of the largest.
        header.widthTwips = std::max(header.widthTwips, toTwips(size.width, options_.zoom));
        header.heightTwips = std::max(header.heightTwips, toTwips(size.height, options_.zoom));
        sizes.push_back(size);
    }

    std::error_code ignored;
    if (std::filesystem::equivalent(options_.input, options_.output, ignored)) {
        throw Error("the output '" + options_.output + "' is the input PDF itself");
    }
    MovieFile file(options_.output, options_.compress);
    SwfTagWriter swf(file);
    swf.header(header);
    swf.fileAttributes();
    swf.setBackgroundColor(0xFF, 0xFF, 0xFF);

    const PageRenderer renderer(document);
    PageWriter writer(swf, options_.jpegQuality, options_.stopEveryPage);
    // Rendering and encoding take about as long as each other: the next page renders
    // while the worker encodes and writes the one before. Declared after the file, so a
    // failure stops the worker before the unfinished movie is removed.
    OrderedWorker worker;
    for (size_t i = 0; i < pages.size(); ++i) {
        FramePage frame;
        frame.pageNumber = pages[i];
        frame.bitmapId = static_cast<uint16_t>(2 * i + 1);
        frame.shapeId = static_cast<uint16_t>(2 * i + 2);
        frame.widthTwips = toTwips(sizes[i].width, options_.zoom);
        frame.heightTwips = toTwips(sizes[i].height, options_.zoom);
        frame.first = i == 0;
        // Only the worker holds the pixels after this.
        Bitmap bitmap = renderer.render(pages[i], bitmapDpi);
        forwardPopplerMessages(log_);
        worker.submit([this, &writer, frame, bitmap = std::move(bitmap)]() mutable {
            log_.verbose(writer.write(frame, std::move(bitmap)));
        });
    }
    worker.drain();
    swf.end();
    file.commit();
    log_.notice("wrote '" + options_.output + "': " + std::to_string(pages.size()) +
                (pages.size() == 1 ? " page, " : " pages, ") + std::to_string(file.length()) +
                " bytes" + (options_.compress ? " before compression" : ""));
}

} // namespace pdf2swf
