#include "define_shape.h"

#include "bit_writer.h"
#include "shape_records.h"
#include "shape_styles.h"

#include <algorithm>
#include <limits>

namespace pdf2swf {

namespace {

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
    Bounds grown(int32_t margin) const {
        return empty() ? *this : Bounds{xMin - margin, yMin - margin, xMax + margin, yMax + margin};
    }
};

void writeRect(BitWriter& out, const Bounds& b) {
    const Bounds r = b.empty() ? Bounds{0, 0, 0, 0} : b;
    int n = 1;
    for (int32_t v : {r.xMin, r.xMax, r.yMin, r.yMax}) {
        n = std::max(n, BitWriter::signedBitsNeeded(v));
    }
    out.bits(static_cast<uint32_t>(n), 5);
    for (int32_t v : {r.xMin, r.xMax, r.yMin, r.yMax}) {
        out.signedBits(v, n);
    }
    out.align();
}

// Writes one contour's edges from its start; closes it when asked.
void writeEdges(ShapeRecordWriter& records, const Contour& contour, bool close) {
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
    if (close) {
        records.straightEdge(contour.start.x - at.x, contour.start.y - at.y);
    }
}

} // namespace

std::vector<uint8_t> defineShape4(uint16_t shapeId, const Shape& shape) {
    Bounds edges;
    int32_t halfLine = 0;
    bool scaling = false;
    bool nonScaling = false;
    for (const ShapePart& part : shape.parts) {
        if (part.line) {
            const LineStyle& line = shape.lines[part.line - 1];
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

    BitWriter body;
    body.u16(shapeId);
    writeRect(body, edges.grown(halfLine));
    writeRect(body, edges);
    body.u8(static_cast<uint8_t>((nonScaling ? 2 : 0) | (scaling ? 1 : 0)));
    writeFillStyles(body, shape.fills);
    writeLineStyles(body, shape.lines);
    const int fillBits = ShapeRecordWriter::styleBits(shape.fills.size());
    const int lineBits = ShapeRecordWriter::styleBits(shape.lines.size());
    body.bits(static_cast<uint32_t>(fillBits), 4);
    body.bits(static_cast<uint32_t>(lineBits), 4);

    ShapeRecordWriter records(body, fillBits, lineBits);
    uint16_t fill0 = 0, fill1 = 0, line = 0;
    for (const ShapePart& part : shape.parts) {
        const bool filled = part.fill0 || part.fill1;
        for (const Contour& contour : part.contours) {
            ShapeRecordWriter::StyleChange change;
            change.moveTo = contour.start;
            if (part.fill0 != fill0) {
                change.fill0 = fill0 = part.fill0;
            }
            if (part.fill1 != fill1) {
                change.fill1 = fill1 = part.fill1;
            }
            if (part.line != line) {
                change.line = line = part.line;
            }
            records.styleChange(change);
            writeEdges(records, contour, filled || contour.closed);
        }
    }
    records.end();
    return body.bytes();
}

} // namespace pdf2swf
