/*
 * Writes a shape's fill style and line style arrays, each a count and then one entry per style.
 * Solid fills write a colour. Gradient fills write their matrix, the spread and interpolation
 * modes, the stops and, for focal gradients, the focal point. Bitmap fills write the bitmap id and
 * matrix. Line styles use the form with separate start and end caps, a join, scaling flags and a
 * miter limit that is present only for miter joins.
 */
#include "shape_styles.h"

#include "bit_writer.h"
#include "checked_fields.h"
#include "error.h"
#include "matrix.h"

#include <algorithm>
#include <string>

namespace pdf2swf {

namespace {

void writeCount(BitWriter& out, size_t count) {
    if (count > 0xFFFF) {
        throw Error("shape: more than 65535 styles");
    }
    // Counts below 255 take one byte. From 255 up, the 0xFF escape is followed by a 16-bit count,
    // so 300 is written as FF 2C 01.
    if (count < 0xFF) {
        out.u8(u8Field(count, "style count"));
    } else {
        out.u8(0xFF);
        out.u16(u16Field(count, "style count"));
    }
}

void writeRgba(BitWriter& out, const Rgba& color) {
    out.u8(color.red);
    out.u8(color.green);
    out.u8(color.blue);
    out.u8(color.alpha);
}

// Pads beyond the ends, interpolates in RGB.
void writeGradient(BitWriter& out, const FillStyle& fill) {
    if (fill.stops.empty() || fill.stops.size() > kMaxGradientStops) {
        throw Error("shape: a gradient needs 1 to 15 stops, not " +
                    std::to_string(fill.stops.size()));
    }
    out.bits(0, 2);                                        // SpreadMode: pad
    out.bits(0, 2);                                        // InterpolationMode: RGB
    out.bits(static_cast<uint32_t>(fill.stops.size()), 4); // 1 to 15, checked above
    for (const GradientStop& stop : fill.stops) {
        out.u8(stop.ratio);
        writeRgba(out, stop.color);
    }
    if (fill.kind == FillKind::FocalGradient) {
        // The focal point is clamped to -1..1 before it is stored as 8.8 fixed point.
        out.u16(fixed8Field(std::clamp(fill.focalPoint, -1.0, 1.0), "focal point"));
    }
}

} // namespace

void writeFillStyles(BitWriter& out, const std::vector<FillStyle>& fills) {
    writeCount(out, fills.size());
    for (const FillStyle& fill : fills) {
        switch (fill.kind) {
        case FillKind::Solid:
            out.u8(0x00);
            writeRgba(out, fill.color);
            break;
        case FillKind::LinearGradient:
        case FillKind::RadialGradient:
        case FillKind::FocalGradient:
            out.u8(fill.kind == FillKind::LinearGradient   ? 0x10
                   : fill.kind == FillKind::RadialGradient ? 0x12
                                                           : 0x13);
            writeMatrix(out, fill.matrix);
            writeGradient(out, fill);
            break;
        case FillKind::Bitmap:
            // Clipped bitmaps: 0x41 smoothed, 0x43 not.
            out.u8(fill.smoothed ? 0x41 : 0x43);
            out.u16(fill.bitmapId);
            writeMatrix(out, fill.matrix);
            break;
        }
    }
}

void writeLineStyles(BitWriter& out, const std::vector<LineStyle>& lines) {
    writeCount(out, lines.size());
    for (const LineStyle& line : lines) {
        // A hairline writes width 0 with both no-scale flags set, so it stays one pixel wide at
        // every zoom.
        out.u16(line.hairline ? 0 : line.width);
        out.bits(static_cast<uint32_t>(line.cap), 2); // StartCapStyle
        out.bits(static_cast<uint32_t>(line.join), 2);
        out.bits(0, 1);                     // HasFillFlag: a colour
        out.bits(line.hairline ? 1 : 0, 1); // NoHScaleFlag
        out.bits(line.hairline ? 1 : 0, 1); // NoVScaleFlag
        out.bits(0, 1);                     // PixelHintingFlag
        out.bits(0, 5);                     // Reserved
        // NoClose: no join is drawn where a contour returns to its start.
        out.bits(line.noClose ? 1 : 0, 1);
        out.bits(static_cast<uint32_t>(line.cap), 2); // EndCapStyle
        if (line.join == LineJoin::Miter) {
            // MiterLimitFactor appears only for miter joins, clamped to 1..255 and stored as
            // unsigned 8.8.
            out.u16(ufixed8Field(std::clamp(line.miterLimit, 1.0, 255.0), "miter limit"));
        }
        writeRgba(out, line.color);
    }
}

} // namespace pdf2swf
