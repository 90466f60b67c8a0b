#pragma once

#include "bitmap.h"

#include <memory>
#include <string>
#include <vector>

class PDFDoc;
class SplashOutputDev;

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
    // The same for a PDF held in memory, which `name` stands for in messages.
    PdfDocument(std::vector<char> bytes, const std::string& name);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    int pageCount() const;
    PageSize pageSize(int pageNumber) const;
    // Throws Error when the page cannot be read.
    void checkPage(int pageNumber) const;
    PDFDoc& popplerDocument() const { return *document_; }

    // Messages poppler reported since the last call (it never prints them itself).
    static std::vector<std::string> takeMessages();

private:
    void checkOpened(const std::string& password) const;

    std::string path_;
    std::vector<char> bytes_; // what poppler reads, for a PDF held in memory
    std::unique_ptr<PDFDoc> document_;
};

// Renders one page at a time into a BGRX bitmap with poppler's own renderer, owned by the
// returned Bitmap.
class PageRenderer {
public:
    explicit PageRenderer(const PdfDocument& document);
    ~PageRenderer();
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    Bitmap render(int pageNumber, double dpi) const;

private:
    const PdfDocument& document_;
    std::unique_ptr<SplashOutputDev> device_;
};

} // namespace pdf2swf
