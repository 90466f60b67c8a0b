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

// Turns glyphs drawn one after another (nothing else drawn between them) into as few
// DefineText2 as keep every glyph where the page has it: one text per glyph shape matrix
// (upright text of any size shares one), each glyph at its own rounded origin, so no error
// accumulates along a line. Texts come with ids 0; every glyph must have a slot in `fonts`.
std::vector<TextDefinition> layoutText(const std::vector<PlacedGlyph>& glyphs,
                                       const MovieFonts& fonts);

} // namespace pdf2swf
