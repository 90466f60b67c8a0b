#pragma once

#include "glyph.h"
#include "matrix.h"
#include "shape.h"

#include <cstdint>
#include <vector>

namespace pdf2swf {

struct TextGlyphEntry {
    uint16_t index = 0;
    int32_t advance = 0; // twips to the next glyph's origin
};

// Glyphs on one baseline in one font, size and colour; x and y are the first glyph's origin.
struct TextRecord {
    uint16_t fontId = 0;
    uint16_t height = 0; // the em in twips
    Rgba color;
    int32_t x = 0;
    int32_t y = 0;
    std::vector<TextGlyphEntry> glyphs;
};

// One DefineText2; bounds and records are in the text's own space, before its matrix.
struct TextDefinition {
    uint16_t textId = 0;
    GlyphBounds bounds;
    SwfMatrix matrix;
    std::vector<TextRecord> records;
};

// Writes DefineText2 bodies. Knows the byte layout, nothing about PDF.
// The width of the advance field for glyph entries whose index takes `glyphBits` and whose
// advances take `advanceBits`: widened so that every entry fills whole bytes, where the field
// can be that wide, so that repeated words become repeated bytes, which compress.
int paddedAdvanceBits(int glyphBits, int advanceBits);

class TextWriter {
public:
    static std::vector<uint8_t> defineText2(const TextDefinition& text);
};

} // namespace pdf2swf
