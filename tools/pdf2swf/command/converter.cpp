#include "converter.h"

#include "error.h"
#include "movie_file.h"
#include "ordered_worker.h"
#include "page_vectorizer.h"
#include "page_writer.h"
#include "pdf_document.h"
#include "swf_tag_writer.h"
#include "vector_page_writer.h"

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

void checkBitmapSize(int page, const PageSize& size, double dpi) {
    const double width = size.width * dpi / 72.0;
    const double height = size.height * dpi / 72.0;
    if (std::max(width, height) > kMaxBitmapSide || width * height > kMaxBitmapPixels) {
        throw Error("page " + std::to_string(page) + " is too large at this zoom");
    }
}

// Hands out the movie's character ids, which are 16-bit.
class CharacterIds {
public:
    uint16_t take(size_t count) {
        if (count > 0xFFFF || next_ + count - 1 > 0xFFFF) {
            throw Error("the movie needs more than 65535 shapes and bitmaps; convert fewer "
                        "pages at once with -p");
        }
        const auto first = static_cast<uint16_t>(next_);
        next_ += static_cast<uint32_t>(count);
        return first;
    }

private:
    uint32_t next_ = 1;
};

std::string joined(const std::vector<std::string>& reasons) {
    std::string text;
    for (const auto& reason : reasons) {
        text += (text.empty() ? "" : ", ") + reason;
    }
    return text;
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
    // A bitmap page takes two character ids (bitmap and shape) out of 65535; a vector page
    // one per shape and one for its sprite, which CharacterIds counts as they come.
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
    const bool vector = options_.render == Render::Vector;
    for (int page : pages) {
        const PageSize size = document.pageSize(page);
        if (toTwips(size.width, options_.zoom) < 1 || toTwips(size.height, options_.zoom) < 1) {
            throw Error("page " + std::to_string(page) +
                        " is empty at this zoom: its stage would be " +
                        std::to_string(toTwips(size.width, options_.zoom)) + "x" +
                        std::to_string(toTwips(size.height, options_.zoom)) + " twips");
        }
        if (!vector) {
            checkBitmapSize(page, size, bitmapDpi);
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
    PageVectorizer vectorizer(document, pages, options_.jpegQuality);
    PageWriter bitmapWriter(swf, options_.jpegQuality, options_.stopEveryPage);
    VectorPageWriter vectorWriter(swf, options_.stopEveryPage);
    CharacterIds ids;
    // Drawing a page takes about as long as encoding and writing it: the next page is drawn
    // while the worker writes the one before. Declared after the file, so a failure stops
    // the worker before the unfinished movie is removed.
    OrderedWorker worker;
    for (size_t i = 0; i < pages.size(); ++i) {
        const int32_t widthTwips = toTwips(sizes[i].width, options_.zoom);
        const int32_t heightTwips = toTwips(sizes[i].height, options_.zoom);
        std::string why;
        if (vector) {
            VectorPage page = vectorizer.draw(pages[i], options_.zoom, widthTwips, heightTwips,
                                              [&ids](size_t count) { return ids.take(count); });
            forwardPopplerMessages(log_);
            if (page.fallbackReasons.empty()) {
                VectorFrame frame;
                frame.pageNumber = pages[i];
                frame.firstId = ids.take(VectorPageWriter::idsNeeded(page.drawing));
                frame.first = i == 0;
                worker.submit([this, &vectorWriter, frame, fonts = std::move(page.fonts),
                               drawing = std::move(page.drawing)] {
                    log_.verbose(vectorWriter.write(frame, fonts, drawing));
                });
                continue;
            }
            why = " (not as vectors: " + joined(page.fallbackReasons) + ")";
            checkBitmapSize(pages[i], sizes[i], bitmapDpi);
        }
        FramePage frame;
        frame.pageNumber = pages[i];
        frame.bitmapId = ids.take(2);
        frame.shapeId = static_cast<uint16_t>(frame.bitmapId + 1);
        frame.widthTwips = widthTwips;
        frame.heightTwips = heightTwips;
        frame.first = i == 0;
        // Only the worker holds the pixels after this.
        Bitmap bitmap = renderer.render(pages[i], bitmapDpi);
        forwardPopplerMessages(log_);
        worker.submit([this, &bitmapWriter, frame, why, bitmap = std::move(bitmap)]() mutable {
            log_.verbose(bitmapWriter.write(frame, std::move(bitmap)) + why);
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
