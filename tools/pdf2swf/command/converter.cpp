#include "converter.h"

#include "checked_fields.h"
#include "error.h"
#include "movie_buffer.h"
#include "movie_file.h"
#include "ordered_worker.h"
#include "page_ladder.h"
#include "page_pacing.h"
#include "page_vectorizer.h"
#include "page_writer.h"
#include "pdf_document.h"
#include "swf_tag_writer.h"
#include "vector_page_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace pdf2swf {

namespace {

// The page's side on the stage. A stage larger than the movie's fields hold cannot be
// drawn at all: the page is named and the file fails.
int32_t toTwips(double points, double dpi, int page) {
    const auto twips = fittingField(points * dpi / 72.0 * 20.0);
    if (!twips) {
        char size[64];
        std::snprintf(size, sizeof size, "%.6g pt at %g dpi", points, dpi);
        throw Error(pageFailure(page, std::string("a side of ") + size +
                                          " is larger than a movie's stage can be"));
    }
    return *twips;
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
    size_t left() const { return 0x10000 - next_; }

private:
    uint32_t next_ = 1;
};

// Runs a page's writing; a refusal of the writer's names the page.
template <typename Write> void writingPage(int pageNumber, Write&& write) {
    try {
        write();
    } catch (const Error& error) {
        throw Error(pageFailure(pageNumber, error.what()));
    }
}

Compression compressionOf(const Options& options) {
    switch (options.packing) {
    case Packing::None:
        return Compression::None;
    case Packing::Zlib:
        return Compression::Zlib;
    case Packing::Best:
        break;
    }
    return options.swfVersion >= kLzmaFirstVersion ? Compression::Lzma : Compression::Zlib;
}

void forwardPopplerMessages(const Log& log) {
    for (const auto& message : PdfDocument::takeMessages()) {
        log.verbose("poppler: " + message);
    }
}

// Folders, pipes and devices are refused before anything opens them: opening a pipe
// would wait for a writer, or take the data a waiting writer meant for someone else.
void requireRegularFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        throw cannotOpen(path, errno);
    }
    if (S_ISREG(status.st_mode)) {
        // It may have been swapped for something else since: look at what opens.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            throw cannotOpen(path, errno);
        }
        const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
        ::close(fd);
        if (regular) {
            return;
        }
    }
    throw Error("'" + path + "' is not a regular file", Fault::InputNotRegularFile);
}

} // namespace

void Converter::printPageInfo(std::ostream& out) const {
    requireRegularFile(options_.input);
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
    requireRegularFile(options_.input);
    const PdfDocument document(options_.input, options_.password);
    std::error_code ignored;
    if (std::filesystem::equivalent(options_.input, options_.output, ignored)) {
        throw Error("the output '" + options_.output + "' is the input PDF itself",
                    Fault::OutputIsInput);
    }
    const Compression compression = compressionOf(options_);
    MovieFile file(options_.output, compression);
    const size_t pageCount = write(document, file, compression);
    file.commit();
    log_.notice("wrote '" + options_.output + "': " + std::to_string(pageCount) +
                (pageCount == 1 ? " page, " : " pages, ") + std::to_string(file.length()) +
                " bytes" + (compression != Compression::None ? " before compression" : ""));
}

std::vector<uint8_t> Converter::convert(std::vector<char> pdf) const {
    const PdfDocument document(std::move(pdf), "the PDF in memory");
    MovieBuffer movie;
    write(document, movie, Compression::None);
    return movie.take();
}

size_t Converter::write(const PdfDocument& document, MovieSink& sink,
                        Compression compression) const {
    forwardPopplerMessages(log_);
    const std::vector<int> pages = options_.pages.resolve(document.pageCount());
    // A bitmap page takes two character ids (bitmap and shape) out of 65535; a vector page
    // one per shape and one for its sprite, which CharacterIds counts as they come.
    if (pages.size() > 32767) {
        throw Error("a movie holds at most 32767 pages; select fewer with -p");
    }

    const double bitmapDpi = options_.zoom * options_.oversample;
    SwfMovieHeader header;
    header.compression = compression;
    header.version = options_.swfVersion;
    const PagePacing pacing(options_.frameRate, options_.stopEveryPage);
    header.frameRate = pacing.headerFrameRate();
    header.frameCount = static_cast<uint16_t>(pages.size());
    std::vector<PageSize> sizes;
    std::vector<std::pair<int32_t, int32_t>> stages; // each page's width and height in twips
    sizes.reserve(pages.size());
    stages.reserve(pages.size());
    const bool vector = options_.render == Render::Vector;
    for (int page : pages) {
        const PageSize size = document.pageSize(page);
        const int32_t width = toTwips(size.width, options_.zoom, page);
        const int32_t height = toTwips(size.height, options_.zoom, page);
        if (width < 1 || height < 1) {
            throw Error("page " + std::to_string(page) +
                        " is empty at this zoom: its stage would be " + std::to_string(width) +
                        "x" + std::to_string(height) + " twips");
        }
        // Pages of different sizes share the stage of the largest.
        header.widthTwips = std::max(header.widthTwips, width);
        header.heightTwips = std::max(header.heightTwips, height);
        sizes.push_back(size);
        stages.emplace_back(width, height);
    }

    SwfTagWriter swf(sink);
    swf.header(header);
    swf.fileAttributes();
    swf.setBackgroundColor(0xFF, 0xFF, 0xFF);

    const PageRenderer renderer(document);
    PageVectorizer vectorizer(document, pages, options_.jpegQuality, options_.oversample);
    PageWriter bitmapWriter(swf, options_.jpegQuality, pacing);
    VectorPageWriter vectorWriter(swf, pacing);
    CharacterIds ids;
    // Drawing a page takes about as long as encoding and writing it: the next page is drawn
    // while the worker writes the one before. Declared after the file, so a failure stops
    // the worker before the unfinished movie is removed.
    OrderedWorker worker;
    const int total = static_cast<int>(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        const auto [widthTwips, heightTwips] = stages[i];
        std::string why;
        // Fonts a page defined are written whichever way the page goes: later pages use them.
        std::vector<std::vector<uint8_t>> fonts;
        if (vector) {
            VectorPage page = vectorizer.draw(pages[i], options_.zoom, widthTwips, heightTwips,
                                              [&ids](size_t count) { return ids.take(count); });
            forwardPopplerMessages(log_);
            const size_t needed = VectorPageWriter::idsNeeded(page.drawing);
            // Two ids for a bitmap page are kept for every page after this one.
            const size_t left = ids.left() - std::min(ids.left(), 2 * (pages.size() - i - 1));
            const PageDecision decision = decidePage(page, needed, left);
            if (decision.vector) {
                VectorFrame frame;
                frame.pageNumber = pages[i];
                frame.firstId = ids.take(needed);
                frame.frame = static_cast<uint16_t>(i + 1);
                worker.submit([this, &vectorWriter, frame, note = decision.note,
                               done = static_cast<int>(i) + 1, total, fonts = std::move(page.fonts),
                               drawing = std::move(page.drawing)] {
                    writingPage(frame.pageNumber, [&] {
                        log_.verbose(vectorWriter.write(frame, fonts, drawing) + note);
                    });
                    log_.progress(done, total);
                });
                continue;
            }
            why = decision.note;
            fonts = std::move(page.fonts);
        }
        FramePage frame;
        frame.pageNumber = pages[i];
        frame.bitmapId = ids.take(2);
        frame.shapeId = static_cast<uint16_t>(frame.bitmapId + 1);
        frame.widthTwips = widthTwips;
        frame.heightTwips = heightTwips;
        frame.frame = static_cast<uint16_t>(i + 1);
        // Players refuse larger bitmaps: a page beyond their limits is rendered at the
        // finest resolution within them, and the shape stretches it over the page as usual.
        const double dpi = bitmapDpi * bitmapScaleWithinLimits(sizes[i].width * bitmapDpi / 72.0,
                                                               sizes[i].height * bitmapDpi / 72.0);
        if (dpi < bitmapDpi) {
            log_.verbose("page " + std::to_string(pages[i]) + ": bitmap at " +
                         std::to_string(std::lround(dpi)) + " dpi, the most players accept");
        }
        // Only the worker holds the pixels after this.
        Bitmap bitmap = renderer.render(pages[i], dpi);
        forwardPopplerMessages(log_);
        const int done = static_cast<int>(i) + 1;
        worker.submit([this, &bitmapWriter, frame, why, done, total, fonts = std::move(fonts),
                       bitmap = std::move(bitmap)]() mutable {
            writingPage(frame.pageNumber, [&] {
                log_.verbose(bitmapWriter.write(frame, fonts, std::move(bitmap)) + why);
            });
            log_.progress(done, total);
        });
    }
    worker.drain();
    swf.end();
    return pages.size();
}

} // namespace pdf2swf
