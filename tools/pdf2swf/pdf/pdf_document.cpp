#include "pdf_document.h"

#include "error.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

namespace pdf2swf {

namespace {

std::vector<std::string>& messages() {
    static std::vector<std::string> collected;
    return collected;
}

void collectMessage(const std::string& message, void*) {
    // Keep a bounded number: a badly broken file can report thousands.
    if (messages().size() < 100) {
        messages().push_back(message);
    }
}

// Poppler's default handler writes to stderr; failures here are reported in one line instead.
void routePopplerMessages() {
    static const bool routed = [] {
        poppler::set_debug_error_function(collectMessage, nullptr);
        return true;
    }();
    (void)routed;
}

void checkReadable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Error("cannot open '" + path + "': " + std::strerror(errno));
    }
    char first[5] = {};
    in.read(first, sizeof first);
    if (in.gcount() == 0) {
        throw Error("'" + path + "' is empty, not a PDF file");
    }
}

} // namespace

PdfDocument::PdfDocument(const std::string& path, const std::string& password)
    : path_(path) {
    routePopplerMessages();
    checkReadable(path);
    takeMessages();
    document_.reset(poppler::document::load_from_file(path, password, password));
    if (!document_) {
        throw Error("'" + path + "' is damaged or not a PDF file");
    }
    if (document_->is_locked()) {
        throw Error("'" + path + "' is encrypted: " +
                    (password.empty() ? "give its password with -P"
                                      : "the password given with -P is wrong"));
    }
    if (document_->pages() < 1) {
        throw Error("'" + path + "' is damaged: it has no pages");
    }
}

PdfDocument::~PdfDocument() = default;

int PdfDocument::pageCount() const {
    return document_->pages();
}

std::unique_ptr<poppler::page> PdfDocument::loadPage(int pageNumber) const {
    std::unique_ptr<poppler::page> page(document_->create_page(pageNumber - 1));
    if (!page) {
        throw Error("'" + path_ + "' is damaged: cannot read page " + std::to_string(pageNumber));
    }
    return page;
}

PageSize PdfDocument::pageSize(int pageNumber) const {
    const auto page = loadPage(pageNumber);
    const poppler::rectf box = page->page_rect(poppler::crop_box);
    const auto orientation = page->orientation();
    const bool turned =
        orientation == poppler::page::landscape || orientation == poppler::page::seascape;
    return turned ? PageSize{box.height(), box.width()} : PageSize{box.width(), box.height()};
}

std::vector<std::string> PdfDocument::takeMessages() {
    std::vector<std::string> taken;
    taken.swap(messages());
    return taken;
}

Bitmap PageRenderer::render(int pageNumber, double dpi) const {
    const auto page = document_.loadPage(pageNumber);
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_argb32);
    auto image = std::make_shared<const poppler::image>(renderer.render_page(page.get(), dpi, dpi));
    if (!image->is_valid() || image->format() != poppler::image::format_argb32) {
        throw Error("cannot render page " + std::to_string(pageNumber));
    }
    Bitmap bitmap;
    bitmap.width = image->width();
    bitmap.height = image->height();
    bitmap.bytesPerRow = image->bytes_per_row();
    bitmap.pixels = reinterpret_cast<const uint8_t*>(image->const_data());
    bitmap.owner = std::move(image);
    return bitmap;
}

} // namespace pdf2swf
