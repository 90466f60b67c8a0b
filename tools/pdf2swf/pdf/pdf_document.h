#pragma once

#include "bitmap.h"

#include <memory>
#include <string>
#include <vector>

namespace poppler {
class document;
class page;
} // namespace poppler

namespace pdf2swf {

// Page size in points (1/72 inch) as displayed, i.e. after the page's own rotation.
struct PageSize {
    double width = 0;
    double height = 0;
};

// An opened, unlocked PDF. Opening fails with a clear Error for a missing, unreadable,
// damaged or locked file.
class PdfDocument {
public:
    PdfDocument(const std::string& path, const std::string& password);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    int pageCount() const;
    PageSize pageSize(int pageNumber) const;
    std::unique_ptr<poppler::page> loadPage(int pageNumber) const;

    // Messages poppler reported since the last call (it never prints them itself).
    static std::vector<std::string> takeMessages();

private:
    std::string path_;
    std::unique_ptr<poppler::document> document_;
};

// Renders one page at a time into a BGRX bitmap (poppler's ARGB32 in memory order), owned
// by the returned Bitmap.
class PageRenderer {
public:
    explicit PageRenderer(const PdfDocument& document)
        : document_(document) {}

    Bitmap render(int pageNumber, double dpi) const;

private:
    const PdfDocument& document_;
};

} // namespace pdf2swf
