#include "movie_fonts.h"

#include "checked_fields.h"
#include "error.h"
#include "font_writer.h"

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

namespace pdf2swf {

// Players find a glyph by halving the code table, so no two glyphs of a font may share a
// code, which a PDF allows (several glyphs mapped to one character). Each glyph after the
// first of a code takes a code no glyph of the font has, from the private use area down.
// `order` is sorted by code; returns whether a code changed.
bool MovieFonts::giveSharedCodesTheirOwn(std::vector<std::pair<uint32_t, Pending*>>& order) {
    std::set<uint16_t> used;
    for (const auto& entry : order) {
        used.insert(entry.second->code);
    }
    uint16_t spare = 0xF8FF;
    bool changed = false;
    std::optional<uint16_t> previous;
    for (auto& entry : order) {
        const uint16_t code = entry.second->code;
        if (previous == code) {
            // A page shows at most 65535 glyphs of a font: some code is always free.
            while (used.count(spare) != 0) {
                --spare;
            }
            entry.second->code = spare;
            used.insert(spare);
            changed = true;
        }
        previous = code;
    }
    return changed;
}

MovieFonts::FontKey MovieFonts::addFont(FontInfo info) {
    fonts_.push_back(Font{std::move(info), {}, {}});
    return static_cast<FontKey>(fonts_.size() - 1);
}

bool MovieFonts::has(FontKey font, uint32_t glyph) const {
    const Font& f = fonts_.at(font);
    return f.defined.contains(glyph) || f.pending.contains(glyph);
}

void MovieFonts::add(FontKey font, uint32_t glyph, uint16_t code, GlyphOutline outline) {
    fonts_.at(font).pending.emplace(glyph, Pending{code, std::move(outline)});
}

size_t MovieFonts::waitingFonts() const {
    return static_cast<size_t>(std::count_if(
        fonts_.begin(), fonts_.end(), [](const Font& font) { return !font.pending.empty(); }));
}

std::vector<std::vector<uint8_t>> MovieFonts::commitPage(const std::function<uint16_t()>& nextId) {
    // All bodies are made before any glyph counts as defined: a font that fails leaves the
    // movie's fonts as they were.
    std::vector<std::vector<uint8_t>> bodies;
    std::vector<std::pair<Font*, std::vector<std::pair<uint32_t, GlyphSlot>>>> slots;
    for (Font& font : fonts_) {
        if (font.pending.empty()) {
            continue;
        }
        if (font.pending.size() > 0xFFFF) {
            throw Error("fonts: a page shows more than 65535 glyphs of one font");
        }
        std::vector<std::pair<uint32_t, Pending*>> order;
        order.reserve(font.pending.size());
        for (auto& [glyph, pending] : font.pending) {
            order.emplace_back(glyph, &pending);
        }
        const auto byCode = [](const auto& a, const auto& b) {
            return std::tie(a.second->code, a.first) < std::tie(b.second->code, b.first);
        };
        std::sort(order.begin(), order.end(), byCode);
        if (giveSharedCodesTheirOwn(order)) {
            std::sort(order.begin(), order.end(), byCode);
        }

        FontDefinition definition;
        definition.fontId = nextId();
        auto& defined = slots.emplace_back(&font, std::vector<std::pair<uint32_t, GlyphSlot>>{});
        definition.name = font.info.name;
        definition.bold = font.info.bold;
        definition.italic = font.info.italic;
        definition.ascent = font.info.ascent;
        definition.descent = font.info.descent;
        for (const auto& [glyph, pending] : order) {
            const uint16_t index = u16Field(definition.glyphs.size(), "glyph index");
            definition.glyphs.push_back({&pending->outline, pending->code});
            defined.second.emplace_back(glyph, GlyphSlot{definition.fontId, index,
                                                         pending->outline.advance,
                                                         outlineBounds(pending->outline)});
        }
        bodies.push_back(FontWriter::defineFont3(definition));
    }
    for (auto& [font, defined] : slots) {
        font->defined.insert(defined.begin(), defined.end());
        font->pending.clear();
    }
    return bodies;
}

void MovieFonts::discardPage() {
    for (Font& font : fonts_) {
        font.pending.clear();
    }
}

const GlyphSlot& MovieFonts::slot(FontKey font, uint32_t glyph) const {
    return fonts_.at(font).defined.at(glyph);
}

} // namespace pdf2swf
