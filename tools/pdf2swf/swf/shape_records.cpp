/*
 * Encodes SHAPERECORDs into a BitWriter: style changes, a new-styles block, straight and curved
 * edges, and the end record. Each edge uses the narrowest signed width that holds its deltas, at
 * least 2 bits because NumBits stores the width less 2. An edge needing more than 17 bits is split
 * until every piece fits: straight edges into equal pieces, curves by halving. Style indexes are
 * written in the widths held in fillBits_ and lineBits_.
 */
#include "shape_records.h"

#include "bit_writer.h"
#include "shape_styles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace pdf2swf {

namespace {

// NumBits is a 4-bit field holding the width less 2.
constexpr int kMaxEdgeBits = 17;

} // namespace

int ShapeRecordWriter::styleBits(size_t count) {
    // OR-ing with 1 makes the width odd, which newStyles needs to make its bit total even; for
    // example, 2 styles need 2 bits, written as 3.
    return BitWriter::unsignedBitsNeeded(static_cast<uint32_t>(count)) | 1;
}

void ShapeRecordWriter::styleChange(const StyleChange& change) {
    out_.bits(0, 1); // TypeFlag: style change
    out_.bits(0, 1); // StateNewStyles
    out_.bits(change.line ? 1 : 0, 1);
    out_.bits(change.fill1 ? 1 : 0, 1);
    out_.bits(change.fill0 ? 1 : 0, 1);
    out_.bits(change.moveTo ? 1 : 0, 1);
    if (change.moveTo) {
        // One width covers both coordinates: a move to (100, -3) uses 8 signed bits each.
        const int n = BitWriter::signedBitsNeeded({change.moveTo->x, change.moveTo->y});
        out_.bits(static_cast<uint32_t>(n), 5);
        out_.signedBits(change.moveTo->x, n);
        out_.signedBits(change.moveTo->y, n);
    }
    // The fields follow in the format's order (move, fill0, fill1, line), each present only when
    // its flag is set.
    if (change.fill0) {
        out_.bits(*change.fill0, fillBits_);
    }
    if (change.fill1) {
        out_.bits(*change.fill1, fillBits_);
    }
    if (change.line) {
        out_.bits(*change.line, lineBits_);
    }
}

void ShapeRecordWriter::newStyles(const Shape& shape) {
    // Flags and a move: 6 + 5 + 2 n bits; with an odd line style field the total can be made
    // even whatever the start, and then a multiple of 8 by the move's width n.
    const int start = out_.bitsIntoByte();
    const bool lineField = (start + 11) % 2 != 0;
    const int fixed = start + 11 + (lineField ? lineBits_ : 0);
    int moveBits = 1;
    // For example, starting 3 bits into a byte, 3 + 11 = 14 is even, so there is no line field,
    // and moveBits = 1 makes 16. This ends the move on a byte boundary, where the byte-sized style
    // lists begin.
    while ((fixed + 2 * moveBits) % 8 != 0) {
        ++moveBits;
    }
    out_.bits(0, 1); // TypeFlag: style change
    out_.bits(1, 1); // StateNewStyles
    out_.bits(lineField ? 1 : 0, 1);
    out_.bits(0, 2); // no fill style fields
    out_.bits(1, 1); // StateMoveTo
    out_.bits(static_cast<uint32_t>(moveBits), 5);
    // A move to the origin that only pads the record; only its width matters.
    out_.signedBits(0, moveBits);
    out_.signedBits(0, moveBits);
    if (lineField) {
        out_.bits(0, lineBits_);
    }
    writeFillStyles(out_, shape.fills);
    writeLineStyles(out_, shape.lines);
    fillBits_ = styleBits(shape.fills.size());
    lineBits_ = styleBits(shape.lines.size());
    // The new NumFillBits and NumLineBits, fitted to the new lists' counts, in 4-bit fields.
    out_.bits(static_cast<uint32_t>(fillBits_), 4);
    out_.bits(static_cast<uint32_t>(lineBits_), 4);
}

void ShapeRecordWriter::straightEdge(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) {
        return;
    }
    const int n = BitWriter::signedBitsNeeded({dx, dy}, 2);
    if (n > kMaxEdgeBits) {
        // Equal pieces whose rounded ends still add up to the whole edge.
        const int64_t longest = std::max(std::llabs(dx), std::llabs(dy));
        // Each piece is at most 65535 along the longer axis, which fits 17 signed bits; dx =
        // 200000 gives (200000 + 65534) / 65535 = 4 pieces of 50000.
        const int64_t pieces = (longest + 65534) / 65535;
        int32_t doneX = 0;
        int32_t doneY = 0;
        for (int64_t i = 1; i <= pieces; ++i) {
            const auto x =
                static_cast<int32_t>(std::llround(double(dx) * double(i) / double(pieces)));
            const auto y =
                static_cast<int32_t>(std::llround(double(dy) * double(i) / double(pieces)));
            // Each piece is the difference between rounded running ends, so rounding never drifts
            // and the pieces add up to exactly (dx, dy).
            straightEdge(x - doneX, y - doneY);
            doneX = x;
            doneY = y;
        }
        return;
    }
    out_.bits(1, 1); // TypeFlag: edge
    out_.bits(1, 1); // StraightFlag
    out_.bits(static_cast<uint32_t>(n - 2), 4);
    // A horizontal or vertical edge stores a single delta; VertLineFlag 1 means dx is 0 and the
    // delta is dy.
    if (dx != 0 && dy != 0) {
        out_.bits(1, 1); // GeneralLineFlag
        out_.signedBits(dx, n);
        out_.signedBits(dy, n);
    } else {
        out_.bits(0, 1);
        out_.bits(dx == 0 ? 1 : 0, 1); // VertLineFlag
        out_.signedBits(dx == 0 ? dy : dx, n);
    }
}

void ShapeRecordWriter::curvedEdge(int32_t controlDx, int32_t controlDy, int32_t anchorDx,
                                   int32_t anchorDy) {
    if (controlDx == 0 && controlDy == 0 && anchorDx == 0 && anchorDy == 0) {
        return;
    }
    writeCurve(controlDx, controlDy, anchorDx, anchorDy,
               BitWriter::signedBitsNeeded({controlDx, controlDy, anchorDx, anchorDy}, 2));
}

void ShapeRecordWriter::writeCurve(int32_t cdx, int32_t cdy, int32_t adx, int32_t ady, int n) {
    if (n > kMaxEdgeBits) {
        // Halve it (de Casteljau at t = 1/2), relative to the curve's start.
        const double cx = cdx, cy = cdy, ex = double(cdx) + adx, ey = double(cdy) + ady;
        const double c1x = cx / 2, c1y = cy / 2;
        const double c2x = (cx + ex) / 2, c2y = (cy + ey) / 2;
        const auto mx = static_cast<int32_t>(std::llround((c1x + c2x) / 2));
        const auto my = static_cast<int32_t>(std::llround((c1y + c2y) / 2));
        const auto r1x = static_cast<int32_t>(std::llround(c1x));
        const auto r1y = static_cast<int32_t>(std::llround(c1y));
        const auto r2x = static_cast<int32_t>(std::llround(c2x));
        const auto r2y = static_cast<int32_t>(std::llround(c2y));
        const auto endX = static_cast<int32_t>(std::llround(ex));
        const auto endY = static_cast<int32_t>(std::llround(ey));
        // Both halves share the rounded midpoint and the second ends at the exact end point, so
        // they join without gaps. curvedEdge measures each half again and halves it further if it
        // is still too wide.
        curvedEdge(r1x, r1y, mx - r1x, my - r1y);
        curvedEdge(r2x - mx, r2y - my, endX - r2x, endY - r2y);
        return;
    }
    out_.bits(1, 1); // TypeFlag: edge
    out_.bits(0, 1); // StraightFlag: curved
    out_.bits(static_cast<uint32_t>(n - 2), 4);
    out_.signedBits(cdx, n);
    out_.signedBits(cdy, n);
    out_.signedBits(adx, n);
    out_.signedBits(ady, n);
}

void ShapeRecordWriter::end() {
    // Six zero bits end the records, and the last byte is then padded out.
    out_.bits(0, 6); // TypeFlag 0 and no flags: EndShapeRecord
    out_.align();
}

} // namespace pdf2swf
