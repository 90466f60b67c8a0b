/*
 * Owns one FreeType library and, keyed by a PDF font's object number and generation, the outlines
 * read from its file together with the key the movie's font set gave them, loading each on its
 * first request.
 */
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

const FontCache::Font* FontCache::find(GfxFont& font, XRef* xref) {
    const Ref ref = *font.getID();
    // A failed load stays in the map with null outlines, so asking again returns null without
    // rereading the file.
    auto [entry, added] = fontsByRef_.try_emplace({ref.num, ref.gen});
    if (added) {
        entry->second.outlines = FontOutlines::load(library_, font, xref);
        if (entry->second.outlines) {
            entry->second.key = fonts_.addFont(entry->second.outlines->info());
        }
    }
    return entry->second.outlines ? &entry->second : nullptr;
}

} // namespace pdf2swf
