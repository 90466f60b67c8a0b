#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pdf2swf {

class PdfDocument;
class ElementSplashDev;

// An area of the page in device twips.
struct TwipsRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

// Where an element begins: the ordinal of the call that began it (see ElementTracker) and, for
// a tiling pattern fill, the bounds of the clip it fills, on the page. poppler leaves out a
// tiling fill whose clip holds nothing, and a slice of the page clips away fills that lie
// wholly outside it: the renderer tells those from the ones it is given by their clips.
struct ElementStart {
    size_t ordinal = 0;
    std::optional<TwipsRect> tilingClip;
};

// One element as poppler's renderer draws it: B, G, R, alpha pixels (not premultiplied), top
// row first, covering the rectangle from (`left`, `top`) in twips, `twipsPerPixel` a side.
struct ElementPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> data;
    double left = 0;
    double top = 0;
    double twipsPerPixel = 20;
    bool opaque = false;
};

// Renders single elements of a page with poppler's renderer, for the parts of a vector page
// that SWF cannot show. The page is displayed again with a renderer that draws only the
// element (or, for an element that blends with what lies under it, the page up to and
// including the element), cut to the area the element covers.
class ElementRenderer {
public:
    explicit ElementRenderer(const PdfDocument& document);
    ~ElementRenderer();
    ElementRenderer(const ElementRenderer&) = delete;
    ElementRenderer& operator=(const ElementRenderer&) = delete;

    // `starts`: where the page's elements begin, in page order; `target` indexes them. `area`
    // bounds the element on the page, `pixelsPerTwip` is the resolution wanted, lowered where the
    // players' bitmap limits ask. With `backdrop` the pixels are opaque: the page so far with the
    // element over it. None when the element leaves nothing visible.
    std::optional<ElementPixels> render(int pageNumber, double zoom,
                                        const std::vector<ElementStart>& starts, size_t target,
                                        bool backdrop, TwipsRect area, double pixelsPerTwip);

private:
    struct Slice;
    Slice renderSlice(int pageNumber, double zoom, const std::vector<ElementStart>& starts,
                      size_t target, bool backdrop, const TwipsRect& area, double pixelsPerTwip);

    const PdfDocument& document_;
    std::unique_ptr<ElementSplashDev> clear_;   // the element alone
    std::unique_ptr<ElementSplashDev> onPaper_; // the page up to the element, opaque
};

} // namespace pdf2swf
