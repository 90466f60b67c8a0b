#include "shape_styles.h"

#include "bit_writer.h"
#include "error.h"

#include <algorithm>
#include <cmath>

namespace pdf2swf {

namespace {

void writeCount(BitWriter& out, size_t count) {
    if (count > 0xFFFF) {
        throw Error("shape: more than 65535 styles");
    }
    if (count < 0xFF) {
        out.u8(static_cast<uint8_t>(count));
    } else {
        out.u8(0xFF);
        out.u16(static_cast<uint16_t>(count));
    }
}

void writeRgba(BitWriter& out, const Rgba& color) {
    out.u8(color.red);
    out.u8(color.green);
    out.u8(color.blue);
    out.u8(color.alpha);
}

} // namespace

void writeFillStyles(BitWriter& out, const std::vector<FillStyle>& fills) {
    writeCount(out, fills.size());
    for (const FillStyle& fill : fills) {
        out.u8(0x00); // solid
        writeRgba(out, fill.color);
    }
}

void writeLineStyles(BitWriter& out, const std::vector<LineStyle>& lines) {
    writeCount(out, lines.size());
    for (const LineStyle& line : lines) {
        out.u16(line.hairline ? 0 : line.width);
        out.bits(static_cast<uint32_t>(line.cap), 2); // StartCapStyle
        out.bits(static_cast<uint32_t>(line.join), 2);
        out.bits(0, 1);                     // HasFillFlag: a colour
        out.bits(line.hairline ? 1 : 0, 1); // NoHScaleFlag
        out.bits(line.hairline ? 1 : 0, 1); // NoVScaleFlag
        out.bits(0, 1);                     // PixelHintingFlag
        out.bits(0, 5);                     // Reserved
        out.bits(line.noClose ? 1 : 0, 1);
        out.bits(static_cast<uint32_t>(line.cap), 2); // EndCapStyle
        if (line.join == LineJoin::Miter) {
            // 8.8 fixed point
            out.u16(
                static_cast<uint16_t>(std::lround(std::clamp(line.miterLimit, 1.0, 255.0) * 256)));
        }
        writeRgba(out, line.color);
    }
}

} // namespace pdf2swf
