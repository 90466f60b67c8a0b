#pragma once

#include "font_cache.h"
#include "movie_fonts.h"
#include "path_conversion.h"
#include "shape.h"
#include "text_layout.h"

#include <CharTypes.h>
#include <string>

class GfxState;
class XRef;

namespace pdf2swf {

// Turns the characters poppler shows into glyphs of the movie's fonts where the page puts
// them, defining each glyph in `fonts` the first time a page shows it. Poppler's device
// space is the stage in twips.
class GlyphPlacer {
public:
    enum class Outcome {
        Placed,   // `glyph` holds it
        Nothing,  // nothing to draw: the font has no glyph for the code
        Fallback, // text SWF cannot draw; `reason` says why
    };

    GlyphPlacer(FontCache& cache, MovieFonts& fonts)
        : cache_(cache)
        , fonts_(fonts) {}

    // (x, y) and the origin are drawChar's, in user space. The glyph takes the fill colour
    // whatever the render mode.
    Outcome place(GfxState* state, XRef* xref, double x, double y, double originX, double originY,
                  CharCode code, const Unicode* unicode, int unicodeLength, PlacedGlyph& glyph,
                  std::string& reason);
    // The outline of a glyph place() placed for the state's font, on the stage: for text
    // that is stroked or clips, and to tell whether any of it lies on the page.
    DevicePath contours(GfxState* state, XRef* xref, const PlacedGlyph& glyph);

private:
    FontCache& cache_;
    MovieFonts& fonts_;
};

} // namespace pdf2swf
