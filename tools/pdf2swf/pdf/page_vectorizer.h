#pragma once

#include "bitmap_encoder.h"
#include "movie_fonts.h"
#include "page_drawing.h"
#include "page_record.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pdf2swf {

class ElementRenderer;
class FontCache;
class GlyphPlacer;
class PdfDocument;
class SwfOutputDev;

struct VectorPage {
    PageDrawing drawing;
    // DefineFont3 bodies of the glyphs this page shows first, to be written before it,
    // whichever way the page goes into the movie.
    std::vector<std::vector<uint8_t>> fonts;
    // What drawing it met: elements left out, and why the page cannot be drawn as vectors.
    PageRecord record;
    // Why each of its elements shown as a bitmap is one, in paint order.
    std::vector<std::string> bitmapElements;
};

// Draws one page at a time into the writer's shapes and texts with SwfOutputDev. The fonts
// belong to the movie: pages are drawn in movie order, each defining the glyphs it shows
// first.
class PageVectorizer {
public:
    // `pages` are the movie's pages in frame order, for links between them; images that are
    // not stored as they are in the PDF are stored as JPEG at `jpegQuality` where lossless
    // would not do. Elements SWF cannot show are rendered at `oversample` times the stage
    // resolution, as bitmap pages are.
    PageVectorizer(const PdfDocument& document, const std::vector<int>& pages, int jpegQuality,
                   double oversample);
    ~PageVectorizer();
    PageVectorizer(const PageVectorizer&) = delete;
    PageVectorizer& operator=(const PageVectorizer&) = delete;

    // `dpi` is the stage resolution; the page is `widthTwips` x `heightTwips` on it. The
    // page's new fonts take their character ids from `takeIds(count)`.
    VectorPage draw(int pageNumber, double dpi, int32_t widthTwips, int32_t heightTwips,
                    const std::function<uint16_t(size_t)>& takeIds);

private:
    // Renders the drawing's fallback elements into its reserved layers; the reason the page
    // falls back instead, or none. `pageArea` is in square twips.
    std::optional<std::string> showElements(int pageNumber, double dpi, double pageArea,
                                            PageDrawing& drawing,
                                            const std::function<uint16_t(size_t)>& takeIds,
                                            std::vector<std::string>& notes, PageRecord& record);

    const PdfDocument& document_;
    const double oversample_;
    BitmapEncoder elementEncoder_;
    std::unique_ptr<ElementRenderer> elementRenderer_;
    std::map<int, int> frames_; // page number -> its first frame
    MovieFonts fonts_;
    std::unique_ptr<FontCache> fontCache_;
    std::unique_ptr<GlyphPlacer> glyphs_;
    std::unique_ptr<SwfOutputDev> device_;
};

} // namespace pdf2swf
