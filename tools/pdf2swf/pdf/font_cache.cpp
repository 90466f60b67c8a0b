#include "font_cache.h"

#include "error.h"

#include <GfxFont.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace pdf2swf {

FontCache::FontCache(MovieFonts& fonts)
    : fonts_(fonts) {
    if (FT_Init_FreeType(&library_)) {
        throw Error("fonts: FreeType cannot start");
    }
}

FontCache::~FontCache() {
    fontsByRef_.clear(); // faces go before their library
    FT_Done_FreeType(library_);
}

namespace {

// How many pages a font file stays open unused: enough for fonts that come back every page
// or two (running heads, a chapter's faces), few enough to keep memory flat.
constexpr uint64_t kIdlePages = 4;

} // namespace

const FontCache::Font* FontCache::find(GfxFont& font, XRef* xref) {
    const Ref ref = *font.getID();
    auto [entry, added] = fontsByRef_.try_emplace({ref.num, ref.gen});
    Font& cached = entry->second;
    if (cached.readable && !cached.outlines) {
        cached.outlines = FontOutlines::load(library_, font, xref);
        cached.readable = cached.outlines != nullptr;
        if (added && cached.readable) {
            cached.key = fonts_.addFont(cached.outlines->info());
        }
    }
    cached.lastPage = page_;
    return cached.readable ? &cached : nullptr;
}

void FontCache::endPage() {
    for (auto& [ref, font] : fontsByRef_) {
        if (font.outlines && page_ - font.lastPage >= kIdlePages) {
            font.outlines.reset();
        }
    }
    ++page_;
}

} // namespace pdf2swf
