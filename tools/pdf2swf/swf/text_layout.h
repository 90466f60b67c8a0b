#pragma once

#include "movie_fonts.h"
#include "text_writer.h"

#include <vector>

namespace pdf2swf {

// One glyph where the page shows it. A point (u, v) of the glyph's em square (v up) lands
// on the stage, in twips with y down, at (xx * u + xy * v + x, yx * u + yy * v + y).
struct PlacedGlyph {
    MovieFonts::FontKey font = 0;
    uint32_t glyph = 0;
    double xx = 0;
    double xy = 0;
    double yx = 0;
    double yy = 0;
    double x = 0;
    double y = 0;
    Rgba color;
};

// Glyphs drawn one after another that become one DefineText2. A text has one matrix for
// the shape of its glyphs (upright text of any size shares the identity) and places each
// glyph at its own rounded origin, so no error accumulates along a line.
class TextRun {
public:
    // Whether a text can show the glyph: an em of a twip or more, a matrix and an origin
    // its fields hold.
    static bool shows(const PlacedGlyph& glyph);
    // Whether the glyph is large enough to be seen at all: an em of a twip or more.
    static bool visible(const PlacedGlyph& glyph);
    // Whether the glyph can join: the same glyph matrix, and its origin within a record's
    // reach of the first glyph's. An empty run takes any glyph.
    bool accepts(const PlacedGlyph& glyph) const;
    // Glyphs no player could show are left out.
    void add(const PlacedGlyph& glyph);
    bool empty() const { return glyphs_.empty(); }

    // The text with id 0; every glyph must have its slot in `fonts` by now.
    TextDefinition layout(const MovieFonts& fonts) const;

private:
    struct Glyph {
        MovieFonts::FontKey font = 0;
        uint32_t glyph = 0;
        uint16_t height = 0;
        Rgba color;
        int32_t x = 0; // origin in the text's own space
        int32_t y = 0;
    };

    SwfMatrix matrix_;
    std::vector<Glyph> glyphs_;
};

} // namespace pdf2swf
