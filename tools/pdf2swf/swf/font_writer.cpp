/*
 * Encodes glyph outlines and whole fonts into the byte layout of a DefineFont3 tag body.
 * GlyphShapeWriter turns moves, lines and quadratic curves into SWF shape records, as deltas from
 * a pen it tracks, and splits any edge whose deltas need more bits than an edge field holds.
 * glyphShape drives it over each contour of an outline. defineFont3 encodes every glyph first, so
 * their total size can choose 16- or 32-bit offsets before the header is written. It then writes
 * offsets, shapes, codes, layout metrics, bounds and an empty kerning table, in that order.
 */
#include "font_writer.h"

#include "bit_writer.h"
#include "checked_fields.h"
#include "error.h"
#include "rect.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace pdf2swf {

namespace {

// Edge fields hold at most 17 bits (a 4-bit count plus 2).
constexpr int kMaxEdgeBits = 17;

// Integer halfway point with the division truncating: (0,0) and (5,3) give (2,1). The second half
// of a split always ends at the original end, so truncation never shifts an endpoint.
GlyphPoint midpoint(GlyphPoint a, GlyphPoint b) {
    return {a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2};
}

// Edges are encoded as deltas from `pen_`, so calls must come in drawing order, each starting
// where the previous one ended.
class GlyphShapeWriter {
public:
    explicit GlyphShapeWriter(BitWriter& out)
        : out_(out) {}

    void moveTo(GlyphPoint to, bool first) {
        // Move coordinates are absolute rather than deltas, and both share one width written in a
        // 5-bit field.
        const int n = BitWriter::signedBitsNeeded({to.x, to.y}, 1);
        out_.bits(0, 1);             // TypeFlag: style change
        out_.bits(0, 3);             // no new styles, no line style, no fill style 1
        out_.bits(first ? 1 : 0, 1); // StateFillStyle0
        out_.bits(1, 1);             // StateMoveTo
        out_.bits(static_cast<uint32_t>(n), 5);
        out_.signedBits(to.x, n);
        out_.signedBits(to.y, n);
        if (first) {
            out_.bits(1, 1); // FillStyle0 = 1, the glyph's only fill
        }
        pen_ = to;
    }

    void lineTo(GlyphPoint to) {
        const int32_t dx = to.x - pen_.x;
        const int32_t dy = to.y - pen_.y;
        // Zero-length edges are skipped, so the closing line after a contour that already returns
        // to its start writes nothing.
        if (dx == 0 && dy == 0) {
            return;
        }
        const int n = BitWriter::signedBitsNeeded({dx, dy}, 2);
        // The 4-bit count stores n - 2, so no width above 17 can be written. The line is halved
        // and each half retried, recursing until it fits: from (0,0) to (200000,0) the first split
        // goes through (100000,0).
        if (n > kMaxEdgeBits) {
            const GlyphPoint middle = midpoint(pen_, to);
            lineTo(middle);
            lineTo(to);
            return;
        }
        out_.bits(1, 1); // TypeFlag: edge
        out_.bits(1, 1); // StraightFlag
        out_.bits(static_cast<uint32_t>(n - 2), 4);
        // A general line carries both deltas. A horizontal or vertical one stores only the nonzero
        // delta, with a flag naming its axis.
        if (dx != 0 && dy != 0) {
            out_.bits(1, 1); // GeneralLineFlag
            out_.signedBits(dx, n);
            out_.signedBits(dy, n);
        } else {
            out_.bits(0, 1);
            out_.bits(dx == 0 ? 1 : 0, 1); // VertLineFlag
            out_.signedBits(dx == 0 ? dy : dx, n);
        }
        pen_ = to;
    }

    void curveTo(GlyphPoint control, GlyphPoint to) {
        const int32_t cx = control.x - pen_.x;
        const int32_t cy = control.y - pen_.y;
        const int32_t ax = to.x - control.x;
        const int32_t ay = to.y - control.y;
        // Control and anchor deltas share one width, so the largest of the four decides it.
        const int n = BitWriter::signedBitsNeeded({cx, cy, ax, ay}, 2);
        if (n > kMaxEdgeBits) {
            // Halve the curve where its fields would overflow.
            const GlyphPoint left = midpoint(pen_, control);
            const GlyphPoint right = midpoint(control, to);
            const GlyphPoint middle = midpoint(left, right);
            curveTo(left, middle);
            curveTo(right, to);
            return;
        }
        out_.bits(1, 1); // TypeFlag: edge
        out_.bits(0, 1); // StraightFlag: curved
        out_.bits(static_cast<uint32_t>(n - 2), 4);
        out_.signedBits(cx, n);
        out_.signedBits(cy, n);
        out_.signedBits(ax, n);
        out_.signedBits(ay, n);
        pen_ = to;
    }

private:
    // Starts at the origin. Only lineTo and curveTo read it; moveTo writes absolute coordinates
    // and then sets it.
    BitWriter& out_;
    GlyphPoint pen_;
};

// The layout table's metrics serve text a player sets itself, never our text records, which
// carry every advance: a metric beyond 16 bits is held at the field's end on purpose.
uint16_t clampUnsigned16(int32_t value) {
    return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
}

// Clamped into the signed range, then reinterpreted so negatives are stored as two's complement:
// -5 becomes 0xFFFB, and -40000 is held at -32768.
uint16_t clampSigned16(int32_t value) {
    return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(value, -0x8000, 0x7FFF)));
}

} // namespace

GlyphBounds outlineBounds(const GlyphOutline& outline) {
    // An outline with no contours gets the all-zero box.
    if (outline.contours.empty()) {
        return {};
    }
    const GlyphPoint first = outline.contours.front().start;
    // Seeded from a real point, so the origin only enters the box if the outline reaches it.
    GlyphBounds box{first.x, first.x, first.y, first.y};
    auto add = [&box](GlyphPoint p) {
        box.xMin = std::min(box.xMin, p.x);
        box.xMax = std::max(box.xMax, p.x);
        box.yMin = std::min(box.yMin, p.y);
        box.yMax = std::max(box.yMax, p.y);
    };
    for (const GlyphContour& contour : outline.contours) {
        add(contour.start);
        for (const GlyphEdge& edge : contour.edges) {
            if (edge.curve) {
                add(edge.control);
            }
            add(edge.to);
        }
    }
    return box;
}

void FontWriter::glyphShape(BitWriter& out, const GlyphOutline& outline) {
    // One fill bit is enough for index 1, the only fill moveTo selects; no line style is ever
    // chosen, so line bits are zero.
    out.bits(1, 4); // NumFillBits
    out.bits(0, 4); // NumLineBits
    GlyphShapeWriter shape(out);
    bool first = true;
    for (const GlyphContour& contour : outline.contours) {
        // A contour with no edges draws nothing and is not moved to, so it cannot take the first
        // record's fill selection.
        if (contour.edges.empty()) {
            continue;
        }
        shape.moveTo(contour.start, first);
        first = false;
        for (const GlyphEdge& edge : contour.edges) {
            if (edge.curve) {
                shape.curveTo(edge.control, edge.to);
            } else {
                shape.lineTo(edge.to);
            }
        }
        // Closes the contour when its last edge stops short of the start; otherwise lineTo writes
        // nothing.
        shape.lineTo(contour.start);
    }
    if (first) {
        // A blank glyph (a space) still selects its fill, as every glyph's first record must.
        shape.moveTo({0, 0}, true);
    }
    // Six zero bits: a style-change flag with all five state flags clear. Aligning pads the glyph
    // to whole bytes, so each shape's offset is a whole byte count.
    out.bits(0, 6); // EndShapeRecord
    out.align();
}

std::vector<uint8_t> FontWriter::defineFont3(const FontDefinition& font) {
    const size_t count = font.glyphs.size();
    // The glyph count is written into a 16-bit field.
    if (count > 0xFFFF) {
        throw Error("font writer: a font holds at most 65535 glyphs");
    }
    // Every shape is encoded before the header, because the offset width depends on their total
    // size.
    std::vector<std::vector<uint8_t>> shapes;
    shapes.reserve(count);
    size_t shapeBytes = 0;
    for (const FontGlyph& glyph : font.glyphs) {
        BitWriter shape;
        glyphShape(shape, *glyph.outline);
        shapes.push_back(shape.bytes());
        shapeBytes += shapes.back().size();
    }
    // Offsets count from the start of the offset table, which ends with the code table's.
    const bool wideOffsets = (count + 1) * 2 + shapeBytes > 0xFFFF;
    // Example: 100 glyphs with 65,400 shape bytes give 202 + 65,400 = 65,602, which is over
    // 0xFFFF, so offsets take four bytes. When offsets stay narrow, even the code table offset
    // fits in 16 bits, as the plain cast below requires.
    const size_t offsetSize = wideOffsets ? 4 : 2;

    BitWriter body;
    body.u16(font.fontId);
    body.bits(1, 1); // FontFlagsHasLayout
    body.bits(0, 1); // ShiftJIS
    body.bits(0, 1); // SmallText
    body.bits(0, 1); // ANSI
    body.bits(wideOffsets ? 1 : 0, 1);
    body.bits(1, 1); // WideCodes: always set in DefineFont3
    body.bits(font.italic ? 1 : 0, 1);
    body.bits(font.bold ? 1 : 0, 1);
    body.u8(0); // LanguageCode: none
    // The name length is a single byte, so a longer name is cut to its first 255 bytes.
    const std::string name = font.name.substr(0, 255);
    body.u8(u8Field(name.size(), "font name length"));
    for (char c : name) {
        body.u8(static_cast<uint8_t>(c));
    }
    body.u16(u16Field(count, "glyph count"));

    // The first shape starts after one offset per glyph plus the code table offset: with three
    // glyphs and narrow offsets, at byte 8.
    size_t offset = (count + 1) * offsetSize;
    auto writeOffset = [&body, wideOffsets](size_t value) {
        if (wideOffsets) {
            if (value > 0xFFFFFFFFu) {
                throw Error("font writer: a font's glyph shapes exceed 4 GB");
            }
            body.u32(static_cast<uint32_t>(value));
        } else {
            body.u16(static_cast<uint16_t>(value));
        }
    };
    for (const auto& shape : shapes) {
        writeOffset(offset);
        offset += shape.size();
    }
    writeOffset(offset); // CodeTableOffset
    for (const auto& shape : shapes) {
        for (uint8_t byte : shape) {
            body.u8(byte);
        }
    }
    // Codes follow in the same order as the glyphs and their offsets.
    for (const FontGlyph& glyph : font.glyphs) {
        body.u16(glyph.code);
    }

    body.u16(clampUnsigned16(font.ascent));
    body.u16(clampUnsigned16(font.descent));
    body.u16(0); // FontLeading
    for (const FontGlyph& glyph : font.glyphs) {
        body.u16(clampSigned16(glyph.outline->advance));
    }
    for (const FontGlyph& glyph : font.glyphs) {
        const GlyphBounds box = outlineBounds(*glyph.outline);
        writeRect(body, box.xMin, box.xMax, box.yMin, box.yMax);
    }
    body.u16(0); // KerningCount: positions come from the PDF, never from kerning
    return body.bytes();
}

} // namespace pdf2swf
