#include "page_vectorizer.h"

#include "font_cache.h"
#include "glyph_placer.h"
#include "page_links.h"
#include "pdf_document.h"
#include "swf_output_dev.h"

#include <PDFDoc.h>

namespace pdf2swf {

namespace {

// Sprites place their shapes at 16-bit depths.
constexpr size_t kMaxLayers = 65534;

bool stopDrawing(void* device) {
    return !static_cast<SwfOutputDev*>(device)->fallbackReasons().empty();
}

} // namespace

PageVectorizer::PageVectorizer(const PdfDocument& document, const std::vector<int>& pages,
                               int jpegQuality)
    : document_(document)
    , fontCache_(std::make_unique<FontCache>(fonts_))
    , glyphs_(std::make_unique<GlyphPlacer>(*fontCache_, fonts_))
    , device_(std::make_unique<SwfOutputDev>(*glyphs_, jpegQuality)) {
    for (size_t i = 0; i < pages.size(); ++i) {
        frames_.emplace(pages[i], static_cast<int>(i));
    }
}

PageVectorizer::~PageVectorizer() = default;

VectorPage PageVectorizer::draw(int pageNumber, double dpi, int32_t widthTwips, int32_t heightTwips,
                                const std::function<uint16_t(size_t)>& takeIds) {
    document_.checkPage(pageNumber);
    device_->beginPage(widthTwips, heightTwips, takeIds);
    // Twenty device units per stage pixel: the device draws in twips.
    const double twipsDpi = dpi * 20;
    document_.popplerDocument().displayPage(device_.get(), pageNumber, twipsDpi, twipsDpi, 0, false,
                                            true, false, stopDrawing, device_.get());
    VectorPage page;
    page.fallbackReasons = device_->fallbackReasons();
    page.drawing = device_->takeDrawing();
    if (page.fallbackReasons.empty() && page.drawing.layers().size() > kMaxLayers) {
        page.fallbackReasons.push_back("more than " + std::to_string(kMaxLayers) + " shapes");
    }
    if (!page.fallbackReasons.empty()) {
        page.drawing = PageDrawing();
        fonts_.discardPage();
        device_->forgetPageBitmaps();
        return page;
    }
    addLinks(document_.popplerDocument(), pageNumber, device_->pageMatrix(), frames_, page.drawing);
    uint16_t fontId = takeIds(fonts_.waitingFonts());
    page.fonts = fonts_.commitPage([&fontId] { return fontId++; });
    page.drawing.layOutText(fonts_);
    return page;
}

} // namespace pdf2swf
