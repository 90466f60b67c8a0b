#pragma once

#include "font_outlines.h"
#include "movie_fonts.h"

#include <map>
#include <memory>
#include <utility>

class GfxFont;
class XRef;
struct FT_LibraryRec_;

namespace pdf2swf {

// The movie's fonts by their PDF object: each font file is read once, and becomes one font
// of `fonts`, shared by every page that uses it.
class FontCache {
public:
    struct Font {
        std::unique_ptr<FontOutlines> outlines;
        MovieFonts::FontKey key = 0;
    };

    explicit FontCache(MovieFonts& fonts);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Nothing when no font file can be read for it; asked again, the answer stays the same.
    const Font* find(GfxFont& font, XRef* xref);

private:
    MovieFonts& fonts_;
    FT_LibraryRec_* library_ = nullptr;
    std::map<std::pair<int, int>, Font> fontsByRef_;
};

} // namespace pdf2swf
