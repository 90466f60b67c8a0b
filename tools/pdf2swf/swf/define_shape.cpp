/*
 * Builds the body of a DefineShape4 tag from a list of shapes. A first pass collects the edge
 * bounds of every point and the widest half line width. Then the bounds, stroke flags and first
 * style lists are written, and each contour becomes a style change record followed by its edges.
 * Later shapes start new style lists, and styles are reselected after each of them.
 */
#include "define_shape.h"

#include "bit_writer.h"
#include "checked_fields.h"
#include "rect.h"
#include "shape_records.h"
#include "shape_styles.h"

#include <algorithm>
#include <limits>

namespace pdf2swf {

namespace {

// Starts inverted, with minimum above maximum, so that a Bounds with no points added stays empty.
struct Bounds {
    int32_t xMin = std::numeric_limits<int32_t>::max();
    int32_t yMin = std::numeric_limits<int32_t>::max();
    int32_t xMax = std::numeric_limits<int32_t>::min();
    int32_t yMax = std::numeric_limits<int32_t>::min();

    void add(Point p) {
        xMin = std::min(xMin, p.x);
        yMin = std::min(yMin, p.y);
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
    }
    bool empty() const { return xMin > xMax; }
    // Adds the margin in doubles and passes each side through twipsField, so a coordinate near the
    // field limit raises an Error instead of wrapping.
    Bounds grown(int32_t margin) const {
        if (empty()) {
            return *this;
        }
        const char* field = "shape bounds";
        return {twipsField(double(xMin) - margin, field), twipsField(double(yMin) - margin, field),
                twipsField(double(xMax) + margin, field), twipsField(double(yMax) + margin, field)};
    }
};

void writeBounds(BitWriter& out, const Bounds& b) {
    // A shape with no points is written as a zero rectangle instead of the inverted starting
    // values.
    const Bounds r = b.empty() ? Bounds{0, 0, 0, 0} : b;
    writeRect(out, r.xMin, r.xMax, r.yMin, r.yMax);
}

// Writes one contour's edges from its start; closes it when asked.
void writeEdges(ShapeRecordWriter& records, const Contour& contour, bool close) {
    // Edges are stored as deltas. A curve's control is relative to the current point, and its
    // anchor is relative to the control.
    Point at = contour.start;
    for (const Segment& s : contour.segments) {
        if (s.curved) {
            records.curvedEdge(s.control.x - at.x, s.control.y - at.y, s.to.x - s.control.x,
                               s.to.y - s.control.y);
        } else {
            records.straightEdge(s.to.x - at.x, s.to.y - at.y);
        }
        at = s.to;
    }
    // Closing adds a straight edge back to the contour's start, which is zero-length when the
    // contour already ends there.
    if (close) {
        records.straightEdge(contour.start.x - at.x, contour.start.y - at.y);
    }
}

} // namespace

std::vector<uint8_t> defineShape4(uint16_t shapeId, const std::vector<Shape>& shapes) {
    Bounds edges;
    int32_t halfLine = 0;
    bool scaling = false;
    bool nonScaling = false;
    for (const Shape& shape : shapes) {
        for (const ShapePart& part : shape.parts) {
            if (part.line) {
                // Line style indices start at 1, and 0 means the part has no line.
                const LineStyle& line = shape.lines[part.line - 1];
                // Hairlines count as 20 twips on each side, one pixel. Other lines use half their
                // width, rounded up: a width of 25 gives 13.
                halfLine = std::max<int32_t>(halfLine, line.hairline ? 20 : (line.width + 1) / 2);
                (line.hairline ? nonScaling : scaling) = true;
            }
            for (const Contour& c : part.contours) {
                edges.add(c.start);
                for (const Segment& s : c.segments) {
                    if (s.curved) {
                        edges.add(s.control);
                    }
                    edges.add(s.to);
                }
            }
        }
    }

    BitWriter body;
    body.u16(shapeId);
    // The shape bounds include the line margin, and the edge bounds cover the points alone.
    writeBounds(body, edges.grown(halfLine));
    writeBounds(body, edges);
    // Flag 2 marks non-scaling strokes (the hairlines) and flag 1 scaling strokes. Both may be
    // set.
    body.u8(static_cast<uint8_t>((nonScaling ? 2 : 0) | (scaling ? 1 : 0)));
    static const Shape kNone;
    // With no shapes, empty style lists are written, followed by only the end record.
    const Shape& first = shapes.empty() ? kNone : shapes.front();
    writeFillStyles(body, first.fills);
    writeLineStyles(body, first.lines);
    // The widths of the fill and line indices in the records come from the first shape's style
    // counts, and each is also written as a 4-bit field.
    const int fillBits = ShapeRecordWriter::styleBits(first.fills.size());
    const int lineBits = ShapeRecordWriter::styleBits(first.lines.size());
    body.bits(static_cast<uint32_t>(fillBits), 4);
    body.bits(static_cast<uint32_t>(lineBits), 4);

    ShapeRecordWriter records(body, fillBits, lineBits);
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (i > 0) {
            // Every shape after the first brings its own style lists.
            records.newStyles(shapes[i]);
        }
        // Players keep the selected styles across new style lists: the first record after
        // them selects all three anew.
        bool fresh = i > 0;
        uint16_t fill0 = 0, fill1 = 0, line = 0;
        for (const ShapePart& part : shapes[i].parts) {
            const bool filled = part.fill0 || part.fill1;
            for (const Contour& contour : part.contours) {
                ShapeRecordWriter::StyleChange change;
                change.moveTo = contour.start;
                // Outside a fresh start, only the styles that differ from the ones last selected
                // are written into the change record.
                if (fresh || part.fill0 != fill0) {
                    change.fill0 = fill0 = part.fill0;
                }
                if (fresh || part.fill1 != fill1) {
                    change.fill1 = fill1 = part.fill1;
                }
                if (fresh || part.line != line) {
                    change.line = line = part.line;
                }
                fresh = false;
                records.styleChange(change);
                // Filled contours are always closed, because fills need closed outlines.
                // Stroke-only contours close only when they are marked closed.
                writeEdges(records, contour, filled || contour.closed);
            }
        }
    }
    // The end record follows the last shape's records, and the body's bytes are returned as the
    // tag body.
    records.end();
    return body.bytes();
}

} // namespace pdf2swf
