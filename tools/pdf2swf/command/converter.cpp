#include "converter.h"

#include "error.h"
#include "movie_file.h"
#include "ordered_worker.h"
#include "page_writer.h"
#include "pdf_document.h"
#include "swf_tag_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace pdf2swf {

namespace {

int32_t toTwips(double points, double dpi) {
    return static_cast<int32_t>(std::lround(points * dpi / 72.0 * 20.0));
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
        throw Error("cannot open '" + path + "': " + std::strerror(errno));
    }
    if (S_ISREG(status.st_mode)) {
        // It may have been swapped for something else since: look at what opens.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            throw Error("cannot open '" + path + "': " + std::strerror(errno));
        }
        const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
        ::close(fd);
        if (regular) {
            return;
        }
    }
    throw Error("'" + path + "' is not a regular file");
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
        const int total = static_cast<int>(pages.size());
        worker.submit([this, &writer, frame, done, total, bitmap = std::move(bitmap)]() mutable {
            log_.verbose(writer.write(frame, std::move(bitmap)));
            log_.progress(done, total);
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
