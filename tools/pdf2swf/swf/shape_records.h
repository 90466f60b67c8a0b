#pragma once

#include "shape.h"

#include <optional>

namespace pdf2swf {

class BitWriter;

// Writes SHAPERECORDs: style changes and edges. Every field is sized from its value, and
// an edge whose deltas do not fit the largest field (17 bits) is written as several.
class ShapeRecordWriter {
public:
    ShapeRecordWriter(BitWriter& out, int fillBits, int lineBits)
        : out_(out)
        , fillBits_(fillBits)
        , lineBits_(lineBits) {}

    struct StyleChange {
        std::optional<Point> moveTo; // absolute, from the shape's origin
        std::optional<uint16_t> fill0;
        std::optional<uint16_t> fill1;
        std::optional<uint16_t> line;
    };
    void styleChange(const StyleChange& change);
    // Deltas from the current point; a zero edge writes nothing.
    void straightEdge(int32_t dx, int32_t dy);
    void curvedEdge(int32_t controlDx, int32_t controlDy, int32_t anchorDx, int32_t anchorDy);
    void end();

    // Bits needed for style indexes up to `count` (the NumFillBits / NumLineBits fields).
    static int styleBits(size_t count);

private:
    void writeCurve(int32_t cdx, int32_t cdy, int32_t adx, int32_t ady, int bits);

    BitWriter& out_;
    const int fillBits_;
    const int lineBits_;
};

} // namespace pdf2swf
