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

    // `ordinals`: the candidate ordinals (see ElementTracker) of the page's elements;
    // `target` indexes them. `area` bounds the element on the page, `pixelsPerTwip` is the
    // resolution wanted, lowered where the players' bitmap limits ask. With `backdrop` the
    // pixels are opaque: the page so far with the element over it. None when the element
    // leaves nothing visible.
    std::optional<ElementPixels> render(int pageNumber, double zoom,
                                        const std::vector<size_t>& ordinals, size_t target,
                                        bool backdrop, TwipsRect area, double pixelsPerTwip);

private:
    struct Slice;
    Slice renderSlice(int pageNumber, double zoom, const std::vector<size_t>& ordinals,
                      size_t target, bool backdrop, const TwipsRect& area, double pixelsPerTwip);

    const PdfDocument& document_;
    std::unique_ptr<ElementSplashDev> clear_;   // the element alone
    std::unique_ptr<ElementSplashDev> onPaper_; // the page up to the element, opaque
};

} // namespace pdf2swf
