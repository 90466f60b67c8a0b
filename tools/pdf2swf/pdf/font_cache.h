#pragma once

#include "font_outlines.h"
#include "movie_fonts.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class GfxFont;
class XRef;
struct FT_LibraryRec_;

namespace pdf2swf {

// The movie's fonts by their PDF object: each becomes one font of `fonts`, shared by every
// page that uses it. A font file stays open while pages use it; one unused for a few pages
// is closed, and read again if a later page needs it, so that a document whose every page
// brings fonts of its own (pages of many files joined) holds only a few at a time.
class FontCache {
public:
    struct Font {
        std::unique_ptr<FontOutlines> outlines;
        MovieFonts::FontKey key = 0;
        bool readable = true;
        uint64_t lastPage = 0; // the last page that used it
    };

    explicit FontCache(MovieFonts& fonts);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Nothing when no font file can be read for it; asked again, the answer stays the same.
    const Font* find(GfxFont& font, XRef* xref);
    // Closes the font files the last few pages did not use.
    void endPage();

private:
    MovieFonts& fonts_;
    FT_LibraryRec_* library_ = nullptr;
    std::map<std::pair<int, int>, Font> fontsByRef_;
    uint64_t page_ = 1;
};

} // namespace pdf2swf
