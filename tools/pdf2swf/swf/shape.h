#pragma once

#include "matrix.h"

#include <cstdint>
#include <vector>

namespace pdf2swf {

// Shapes as the writer takes them. Coordinates are twips (1/20 of a stage pixel), x to the
// right and y downwards from the top left corner of the page.
struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A straight edge to `to`, or a quadratic curve through `control` to `to`.
struct Segment {
    Point control;
    Point to;
    bool curved = false;
};

struct Contour {
    Point start;
    std::vector<Segment> segments;
    bool closed = false; // strokes join the last segment to the first
};

struct Rgba {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A gradient's colour at `ratio`, 0 at the gradient's start and 255 at its end.
struct GradientStop {
    uint8_t ratio = 0;
    Rgba color;
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

enum class FillKind : uint8_t {
    Solid,
    LinearGradient, // along x, from -16384 to 16384 in the gradient's own space
    RadialGradient, // from the centre to radius 16384 in the gradient's own space
    FocalGradient,  // a radial gradient starting at `focalPoint` times the radius along x
    Bitmap,         // the bitmap's pixels, one unit each, shown once
};

// How a shape's area is filled. `matrix` maps a gradient's or bitmap's own space into the
// shape's twips; beyond its ends a gradient keeps the colour of its end stops.
struct FillStyle {
    Rgba color;
    FillKind kind = FillKind::Solid;
    std::vector<GradientStop> stops;
    double focalPoint = 0; // -1 to 1
    uint16_t bitmapId = 0;
    bool smoothed = true; // a scaled bitmap is smoothed, not shown in blocks
    SwfMatrix matrix;
};

enum class LineCap : uint8_t { Round = 0, None = 1, Square = 2 };
enum class LineJoin : uint8_t { Round = 0, Bevel = 1, Miter = 2 };

struct LineStyle {
    uint16_t width = 20;   // twips; 0 with `hairline`
    bool hairline = false; // one pixel wide at every zoom
    LineCap cap = LineCap::Round;
    LineJoin join = LineJoin::Round;
    double miterLimit = 3; // with LineJoin::Miter, in line widths
    bool noClose = false;  // no join where a contour ends at its start
    Rgba color;
};

// Contours drawn with the given styles: indexes into the shape's style lists, counted
// from 1; 0 is none. fill0 lies left of the direction of travel, fill1 right of it.
struct ShapePart {
    std::vector<Contour> contours;
    uint16_t fill0 = 0;
    uint16_t fill1 = 0;
    uint16_t line = 0;
};

// Styles and the parts using them. Fills are drawn first, lines over them; regions of
// different fills must not overlap, as each edge names what lies on either side.
struct Shape {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<ShapePart> parts;
};

} // namespace pdf2swf
