/*
 * Turns one PDF page at a time into the writer's shapes, texts, fonts and links, and marks the
 * page for a bitmap when it cannot. draw runs poppler's displayPage into SwfOutputDev, which notes
 * problems in its PageRecord; stopDrawing lets poppler abandon the page once that record asks for
 * a bitmap. If the page survives, showElements renders the device's fallback elements into layers
 * the drawing reserved for them, then links are added and the page's new fonts committed. Members
 * are built in declaration order, each taking one before it: the font cache uses fonts_, the glyph
 * placer the cache, and the device the placer.
 */
#include "page_vectorizer.h"

#include "element_renderer.h"
#include "error.h"
#include "fill_area.h"
#include "font_cache.h"
#include "glyph_placer.h"
#include "page_links.h"
#include "pdf_document.h"
#include "swf_output_dev.h"

#include <PDFDoc.h>
#include <cmath>

namespace pdf2swf {

namespace {

// Sprites place their shapes at 16-bit depths.
constexpr size_t kMaxLayers = 65534;

// Each element is rendered on its own, two or three times: beyond this many on a page, a
// bitmap of the page is the better choice.
constexpr size_t kMaxElements = 64;

// poppler asks between operators: a page that must become a bitmap stops being drawn.
bool stopDrawing(void* device) {
    // `device` is the pointer draw passes as the callback's data, so the check reads only the
    // device's own record.
    return static_cast<SwfOutputDev*>(device)->record().pageStopped();
}

} // namespace

PageVectorizer::PageVectorizer(const PdfDocument& document, const std::vector<int>& pages,
                               int jpegQuality, double oversample)
    : document_(document)
    , oversample_(oversample)
    , elementEncoder_(jpegQuality)
    , elementRenderer_(std::make_unique<ElementRenderer>(document))
    , fontCache_(std::make_unique<FontCache>(fonts_))
    , glyphs_(std::make_unique<GlyphPlacer>(*fontCache_, fonts_))
    , device_(std::make_unique<SwfOutputDev>(*glyphs_, jpegQuality)) {
    // Index i of `pages` is that page's frame; a page listed twice keeps its first frame, since
    // emplace does not overwrite.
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
    // The arguments after the resolutions are rotation 0, no media box, crop, not printing, then
    // the abort check and its data. At 72 dpi the scale is 1440 units per inch, so one PDF point
    // becomes 20 twips.
    document_.popplerDocument().displayPage(device_.get(), pageNumber, twipsDpi, twipsDpi, 0, false,
                                            true, false, stopDrawing, device_.get());
    fontCache_->endPage();
    VectorPage page;
    // The record is copied before takeDrawing, and the limits below are checked against that copy.
    page.record = device_->record();
    page.drawing = device_->takeDrawing();
    // Only checked while the page is still going as vectors: a stopped page already has its
    // reason.
    if (!page.record.pageStopped() && page.drawing.layers().size() > kMaxLayers) {
        page.record.pageAsBitmap("more than " + std::to_string(kMaxLayers) + " shapes");
    }
    // Past poppler's frames, a refusal of the writer's is the page's, not the file's.
    try {
        if (!page.record.pageStopped()) {
            // Width times height is taken in double so large pages cannot overflow int32 square
            // twips.
            if (auto reason =
                    showElements(pageNumber, dpi, double(widthTwips) * heightTwips, page.drawing,
                                 takeIds, page.bitmapElements, page.record)) {
                page.record.pageAsBitmap(*reason);
            }
        }
        if (!page.record.pageStopped()) {
            addLinks(document_.popplerDocument(), pageNumber, device_->pageMatrix(), frames_,
                     page.drawing, page.record);
            // One block of ids is reserved for every waiting font; the generator then counts up
            // from its first id, so a block starting at 40 gives 40, 41, 42.
            uint16_t fontId = takeIds(fonts_.waitingFonts());
            page.fonts = fonts_.commitPage([&fontId] { return fontId++; });
            page.drawing.layOutText(fonts_);
        }
    } catch (const Error& error) {
        page.record.pageAsBitmap(error.what());
    }
    // A stopped page keeps its record and the fonts already committed, but its drawing, pending
    // fonts and the device's page bitmaps are dropped.
    if (page.record.pageStopped()) {
        page.drawing = PageDrawing();
        fonts_.discardPage();
        device_->forgetPageBitmaps();
        // Fonts committed before a later step failed are still written: later pages count
        // their glyphs as defined.
        return page;
    }
    return page;
}

std::optional<std::string>
PageVectorizer::showElements(int pageNumber, double dpi, double pageArea, PageDrawing& drawing,
                             const std::function<uint16_t(size_t)>& takeIds,
                             std::vector<std::string>& notes, PageRecord& record) {
    const auto& elements = device_->fallbackElements();
    if (elements.empty()) {
        return std::nullopt;
    }
    // Beyond 64 elements the whole page is rendered once instead.
    if (elements.size() > kMaxElements) {
        return "more than " + std::to_string(kMaxElements) + " elements SWF cannot show";
    }
    // Each render call gets the ordinals of all fallback elements together with the index of the
    // one to draw.
    std::vector<size_t> ordinals;
    for (const auto& element : elements) {
        ordinals.push_back(element.ordinal);
    }
    std::vector<std::optional<ElementPixels>> rendered;
    double covered = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        // The oversample factor is divided by 20, the twips in one stage pixel.
        rendered.push_back(elementRenderer_->render(pageNumber, dpi, ordinals, i,
                                                    elements[i].backdrop, elements[i].area,
                                                    oversample_ / 20));
        if (const auto& pixels = rendered.back()) {
            // Pixels times twipsPerPixel squared is the area in square twips: 200 by 100 pixels at
            // 2 twips each cover 80,000. Overlapping bitmaps are counted twice.
            covered += double(pixels->width) * pixels->height * pixels->twipsPerPixel *
                       pixels->twipsPerPixel;
        }
    }
    // Bitmaps over most of the page: one bitmap of the page is smaller and as good.
    if (covered > pageArea) {
        return "bitmaps of elements SWF cannot show would cover more than the page";
    }
    for (size_t i = 0; i < elements.size(); ++i) {
        const std::optional<ElementPixels>& pixels = rendered[i];
        // A render that yields nothing means the element shows nothing, so it is only noted as
        // left out.
        if (!pixels) {
            record.leaveOut(elements[i].reason + ", of which nothing shows");
            continue;
        }
        const uint16_t id = takeIds(1);
        const Bitmap bitmap{pixels->width, pixels->height, 4 * pixels->width, pixels->data.data(),
                            nullptr};
        // The bitmap carries alpha only when some pixel is not opaque.
        drawing.defineBitmap(elementEncoder_.encode(id, bitmap, !pixels->opaque));
        const double unit = pixels->twipsPerPixel;
        Shape shape;
        FillStyle fill;
        fill.kind = FillKind::Bitmap;
        fill.bitmapId = id;
        // The fill matrix scales one bitmap pixel to `unit` twips with its corner at (left, top);
        // the square below is that same rectangle, rounded: left 100, unit 2.5 and 40 pixels give
        // a right edge at 200.
        fill.matrix = swfMatrix(unit, 0, 0, unit, pixels->left, pixels->top);
        shape.fills.push_back(fill);
        auto corner = [&](int x, int y) {
            return Point{static_cast<int32_t>(std::lround(pixels->left + x * unit)),
                         static_cast<int32_t>(std::lround(pixels->top + y * unit))};
        };
        Contour square;
        square.start = corner(0, 0);
        square.segments = {{{}, corner(pixels->width, 0), false},
                           {{}, corner(pixels->width, pixels->height), false},
                           {{}, corner(0, pixels->height), false}};
        square.closed = true;
        shape.parts = fillArea({square}, FillRule::NonZero, 1);
        // Painting into the layer reserved for element i keeps the element in its place in paint
        // order.
        drawing.paintReserved(i, std::move(shape));
        notes.push_back(elements[i].reason + (pixels->opaque ? ", over what lies under it" : ""));
    }
    return std::nullopt;
}

} // namespace pdf2swf
