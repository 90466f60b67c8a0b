/*
 * Opens a PDF from a file or from bytes in memory through poppler, turns each way that can fail
 * into an Error with its Fault, and then reports page sizes and renders pages. Poppler is set up
 * once per process, and its messages go to one shared list instead of stderr. Each constructor
 * empties that list with takeMessages before poppler opens the file, so the messages a caller
 * takes afterwards come from this document. PageRenderer draws through one Splash device started
 * on the document and returns bitmaps that keep their pixels alive through a shared owner.
 */
#include "pdf_document.h"

#include "error.h"

#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Page.h>
#include <SplashOutputDev.h>
#include <Stream.h>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <splash/SplashBitmap.h>
#include <utility>

namespace pdf2swf {

namespace {

// One list for the whole process, created on first use and shared by every document. takeMessages
// swaps it out.
std::vector<std::string>& messages() {
    static std::vector<std::string> collected;
    return collected;
}

void collectMessage(ErrorCategory, Goffset, const char* message) {
    // Keep a bounded number: a badly broken file can report thousands.
    if (messages().size() < 100) {
        messages().emplace_back(message);
    }
}

// Poppler's default handler writes to stderr; failures here are reported in one line instead.
void setUpPoppler() {
    // call_once runs this only for the first document opened, so later documents reuse the same
    // callback and globalParams.
    static std::once_flag done;
    std::call_once(done, [] {
        setErrorCallback(collectMessage);
        globalParams = std::make_unique<GlobalParams>();
        globalParams->setErrQuiet(true);
    });
}

// A failed open is reported with errno. Reading a few bytes is only there to find an empty file,
// which gets its own EmptyInput message before poppler sees it.
void checkReadable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw cannotOpen(path, errno);
    }
    char first[5] = {};
    in.read(first, sizeof first);
    if (in.gcount() == 0) {
        throw Error("'" + path + "' is empty, not a PDF file", Fault::EmptyInput);
    }
}

} // namespace

PdfDocument::PdfDocument(const std::string& path, const std::string& password)
    : path_(path) {
    setUpPoppler();
    checkReadable(path);
    takeMessages();
    // With no password, nullopt is passed. A given password is offered as both the owner and the
    // user password.
    std::optional<GooString> secret;
    if (!password.empty()) {
        secret.emplace(password);
    }
    document_ = std::make_unique<PDFDoc>(std::make_unique<GooString>(path), secret, secret);
    checkOpened(password);
}

PdfDocument::PdfDocument(std::vector<char> bytes, const std::string& name)
    : path_(name)
    , bytes_(std::move(bytes)) {
    setUpPoppler();
    if (bytes_.empty()) {
        throw Error("'" + name + "' is empty, not a PDF file", Fault::EmptyInput);
    }
    takeMessages();
    // The document owns the stream; the stream only borrows the bytes.
    document_ = std::make_unique<PDFDoc>(
        new MemStream(bytes_.data(), 0, static_cast<Goffset>(bytes_.size()), Object(objNull)));
    // An empty password gives an encrypted in-memory PDF the "give its password" message.
    checkOpened("");
}

// Any failure other than errEncrypted counts as damage. An encrypted failure is a missing password
// when none was given and a wrong one otherwise. A document that opens with zero pages is damaged
// as well.
void PdfDocument::checkOpened(const std::string& password) const {
    if (!document_->isOk() && document_->getErrorCode() != errEncrypted) {
        throw Error("'" + path_ + "' is damaged or not a PDF file", Fault::DamagedInput);
    }
    if (!document_->isOk()) {
        throw Error("'" + path_ + "' is encrypted: " +
                        (password.empty() ? "give its password with -P"
                                          : "the password given with -P is wrong"),
                    Fault::EncryptedInput);
    }
    if (document_->getNumPages() < 1) {
        throw Error("'" + path_ + "' is damaged: it has no pages", Fault::DamagedInput);
    }
}

PdfDocument::~PdfDocument() = default;

int PdfDocument::pageCount() const {
    return document_->getNumPages();
}

void PdfDocument::checkPage(int pageNumber) const {
    // A null page from poppler becomes a DamagedInput error naming the page number.
    if (!document_->getPage(pageNumber)) {
        throw Error("'" + path_ + "' is damaged: cannot read page " + std::to_string(pageNumber),
                    Fault::DamagedInput);
    }
}

PageSize PdfDocument::pageSize(int pageNumber) const {
    checkPage(pageNumber);
    PDFDoc& doc = *document_;
    const double width = doc.getPageCropWidth(pageNumber);
    const double height = doc.getPageCropHeight(pageNumber);
    // A rotation of 90 or 270 swaps the sides, so a 612 x 792 crop box turned 90 gives 792 x 612.
    // Negative rotations also leave a nonzero remainder.
    const bool turned = doc.getPageRotate(pageNumber) % 180 != 0;
    return turned ? PageSize{height, width} : PageSize{width, height};
}

std::vector<std::string> PdfDocument::takeMessages() {
    std::vector<std::string> taken;
    // The swap leaves the shared list empty for later messages.
    taken.swap(messages());
    return taken;
}

PageRenderer::PageRenderer(const PdfDocument& document)
    : document_(document) {
    SplashColor paper = {0xFF, 0xFF, 0xFF, 0xFF};
    // Rows are padded to 4 bytes, with no reverse video, on the white paper above.
    device_ = std::make_unique<SplashOutputDev>(splashModeXBGR8, 4, false, paper);
    device_->setFontAntialias(true);
    device_->setVectorAntialias(true);
    // startDoc ties the device to this document before any page is drawn.
    device_->startDoc(&document_.popplerDocument());
}

PageRenderer::~PageRenderer() = default;

Bitmap PageRenderer::render(int pageNumber, double dpi) const {
    document_.checkPage(pageNumber);
    // Rotation 0 keeps the page's own rotation, and false selects the crop box. This matches what
    // pageSize reports.
    document_.popplerDocument().displayPage(device_.get(), pageNumber, dpi, dpi, 0, false, true,
                                            false);
    // takeBitmap moves the bitmap out of the device, so each render gets a fresh one. The
    // shared_ptr keeps it alive.
    std::shared_ptr<SplashBitmap> image(device_->takeBitmap());
    if (!image || image->getWidth() < 1 || image->getHeight() < 1) {
        throw Error("cannot render page " + std::to_string(pageNumber));
    }
    Bitmap bitmap;
    bitmap.width = image->getWidth();
    bitmap.height = image->getHeight();
    bitmap.bytesPerRow = image->getRowSize();
    // pixels points into the bitmap held by owner and stays valid while any copy of this Bitmap
    // holds it.
    bitmap.pixels = image->getDataPtr();
    bitmap.owner = std::move(image);
    return bitmap;
}

} // namespace pdf2swf
