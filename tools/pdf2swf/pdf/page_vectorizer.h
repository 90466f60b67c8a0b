#pragma once

#include "page_drawing.h"

#include <memory>
#include <string>
#include <vector>

namespace pdf2swf {

class PdfDocument;
class SwfOutputDev;

struct VectorPage {
    PageDrawing drawing;
    // Why the page cannot be drawn as vectors; empty when it can.
    std::vector<std::string> fallbackReasons;
};

// Draws one page at a time into the writer's shapes with SwfOutputDev.
class PageVectorizer {
public:
    explicit PageVectorizer(const PdfDocument& document);
    ~PageVectorizer();
    PageVectorizer(const PageVectorizer&) = delete;
    PageVectorizer& operator=(const PageVectorizer&) = delete;

    // `dpi` is the stage resolution; the page is `widthTwips` x `heightTwips` on it.
    VectorPage draw(int pageNumber, double dpi, int32_t widthTwips, int32_t heightTwips);

private:
    const PdfDocument& document_;
    std::unique_ptr<SwfOutputDev> device_;
};

} // namespace pdf2swf
