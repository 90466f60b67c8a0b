#pragma once

#include <cstdint>
#include <vector>

namespace pdf2swf {

// SWF fonts (DefineFont3) measure glyphs in twentieths of a 1024-unit em square.
inline constexpr int32_t kGlyphUnitsPerEm = 1024 * 20;

// A point of a glyph in glyph units: y grows downwards, as everywhere in SWF, and the
// baseline is y = 0.
struct GlyphPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const GlyphPoint&) const = default;
};

// A straight edge, or a quadratic curve through `control`, ending at `to`.
struct GlyphEdge {
    bool curve = false;
    GlyphPoint control;
    GlyphPoint to;
};

struct GlyphContour {
    GlyphPoint start;
    std::vector<GlyphEdge> edges;
};

// The outline of one glyph; the contours close themselves (the last edge ends at the start).
struct GlyphOutline {
    std::vector<GlyphContour> contours;
    int32_t advance = 0;
};

struct GlyphBounds {
    int32_t xMin = 0;
    int32_t xMax = 0;
    int32_t yMin = 0;
    int32_t yMax = 0;
};

// The box around every point of the outline (control points included: a curve stays inside it).
GlyphBounds outlineBounds(const GlyphOutline& outline);

} // namespace pdf2swf
