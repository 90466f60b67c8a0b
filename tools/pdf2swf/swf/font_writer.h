#pragma once

#include "glyph.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pdf2swf {

class BitWriter;

struct FontGlyph {
    const GlyphOutline* outline = nullptr;
    // The UTF-16 unit a player copies or searches for this glyph.
    uint16_t code = 0;
};

// One DefineFont3: glyphs in ascending code order, as players look codes up by halving.
struct FontDefinition {
    uint16_t fontId = 0;
    std::string name;
    bool bold = false;
    bool italic = false;
    int32_t ascent = 0;  // glyph units above the baseline
    int32_t descent = 0; // glyph units below it, positive
    std::vector<FontGlyph> glyphs;
};

inline constexpr uint16_t kDefineFont3Code = 75;

// Writes DefineFont3 bodies. Knows the byte layout, nothing about PDF.
class FontWriter {
public:
    static std::vector<uint8_t> defineFont3(const FontDefinition& font);
    // One glyph's SHAPE: fill style 0 on every edge, no line styles.
    static void glyphShape(BitWriter& out, const GlyphOutline& outline);
};

} // namespace pdf2swf
