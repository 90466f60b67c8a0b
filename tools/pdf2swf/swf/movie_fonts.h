#pragma once

#include "glyph.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pdf2swf {

struct FontInfo {
    std::string name;
    bool bold = false;
    bool italic = false;
    int32_t ascent = 0;  // glyph units
    int32_t descent = 0; // glyph units, positive below the baseline
};

// Where a defined glyph lives: its SWF font object and index there.
struct GlyphSlot {
    uint16_t fontId = 0;
    uint16_t index = 0;
    int32_t advance = 0;
    GlyphBounds bounds;
};

// The fonts of one movie. Every glyph is defined once, by the first page that shows it: a
// page's new glyphs of a font go into one more DefineFont3 written before that page, and
// text records name the font object that holds each glyph. So a movie is written in one
// pass with no glyph twice and no outline kept after its page. Used by one thread.
class MovieFonts {
public:
    using FontKey = uint32_t;

    FontKey addFont(FontInfo info);

    // Whether the glyph is defined already or waits for the end of the page.
    bool has(FontKey font, uint32_t glyph) const;
    // A glyph the page shows for the first time; `code` is its UTF-16 unit for players.
    void add(FontKey font, uint32_t glyph, uint16_t code, GlyphOutline outline);

    // How many fonts have glyphs waiting for the end of the page.
    size_t waitingFonts() const;
    // Ends the page: one DefineFont3 body per font with new glyphs, each with an id from
    // `nextId`; afterwards slot() knows every glyph the page showed.
    std::vector<std::vector<uint8_t>> commitPage(const std::function<uint16_t()>& nextId);
    // Forgets the page's new glyphs (the page was written some other way).
    void discardPage();

    const GlyphSlot& slot(FontKey font, uint32_t glyph) const;

private:
    struct Pending {
        uint16_t code = 0;
        GlyphOutline outline;
    };
    static bool giveSharedCodesTheirOwn(std::vector<std::pair<uint32_t, Pending*>>& order);
    struct Font {
        FontInfo info;
        std::unordered_map<uint32_t, GlyphSlot> defined;
        std::map<uint32_t, Pending> pending;
    };

    std::vector<Font> fonts_;
};

} // namespace pdf2swf
