#include "glyph_placer.h"

#include <GfxFont.h>
#include <GfxState.h>
#include <array>
#include <cmath>

namespace pdf2swf {

namespace {

// An affine map (a, b, c, d, e, f): (x, y) -> (a x + c y + e, b x + d y + f), poppler's order.
using Affine = std::array<double, 6>;

// Private-use codes stand for glyphs the PDF gives no text for, so copying shows a gap
// instead of a wrong letter.
constexpr uint16_t kPrivateUseFirst = 0xE000;
constexpr uint16_t kPrivateUseCount = 0x1900;

Affine multiply(const Affine& first, const Affine& then) {
    return {then[0] * first[0] + then[2] * first[1],
            then[1] * first[0] + then[3] * first[1],
            then[0] * first[2] + then[2] * first[3],
            then[1] * first[2] + then[3] * first[3],
            then[0] * first[4] + then[2] * first[5] + then[4],
            then[1] * first[4] + then[3] * first[5] + then[5]};
}

uint16_t playerCode(const Unicode* unicode, int length, uint32_t glyph) {
    // A ligature keeps its first letter: a glyph carries one code.
    if (length > 0 && unicode[0] > 0 && unicode[0] <= 0xFFFF &&
        !(unicode[0] >= 0xD800 && unicode[0] <= 0xDFFF)) {
        return static_cast<uint16_t>(unicode[0]);
    }
    return static_cast<uint16_t>(kPrivateUseFirst + glyph % kPrivateUseCount);
}

} // namespace

GlyphPlacer::Outcome GlyphPlacer::place(GfxState* state, XRef* xref, double x, double y,
                                        double originX, double originY, CharCode code,
                                        const Unicode* unicode, int unicodeLength,
                                        PlacedGlyph& glyph, std::string& reason) {
    const std::shared_ptr<GfxFont>& font = state->getFont();
    if (!font) {
        return Outcome::Nothing;
    }
    const FontCache::Font* cached = cache_.find(*font, xref);
    if (!cached) {
        reason = "no readable font file for '" + font->getNameWithoutSubsetTag() + "'";
        return Outcome::Fallback;
    }
    const std::optional<uint32_t> id = cached->outlines->glyphId(code);
    if (!id) {
        return Outcome::Nothing;
    }

    // The em square in text space, then user space, then the stage (device space).
    const double* tm = state->getTextMat();
    const double size = state->getFontSize();
    const double wide = size * state->getHorizScaling() * cached->outlines->widthScale();
    const Affine text{tm[0] * wide, tm[1] * wide, tm[2] * size, tm[3] * size, 0, 0};
    const double* ctm = state->getCTM();
    const Affine toStage{ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]};
    const Affine em = multiply(text, toStage);
    const double ux = x - originX;
    const double uy = y - originY;
    glyph.font = cached->key;
    glyph.glyph = *id;
    glyph.xx = em[0];
    glyph.yx = em[1];
    glyph.xy = em[2];
    glyph.yy = em[3];
    glyph.x = toStage[0] * ux + toStage[2] * uy + toStage[4];
    glyph.y = toStage[1] * ux + toStage[3] * uy + toStage[5];

    GfxRGB rgb;
    state->getFillRGB(&rgb);
    const double opacity = state->getFillOpacity();
    glyph.color = {colToByte(rgb.r), colToByte(rgb.g), colToByte(rgb.b),
                   static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255))};

    if (!fonts_.has(cached->key, *id)) {
        fonts_.add(cached->key, *id, playerCode(unicode, unicodeLength, *id),
                   cached->outlines->outline(*id));
    }
    return Outcome::Placed;
}

DevicePath GlyphPlacer::contours(GfxState* state, XRef* xref, const PlacedGlyph& glyph) {
    DevicePath out;
    const FontCache::Font* cached =
        state->getFont() ? cache_.find(*state->getFont(), xref) : nullptr;
    if (!cached) {
        return out;
    }
    // Glyph units, y down, to the em square, y up, to the stage.
    const double unit = 1.0 / kGlyphUnitsPerEm;
    auto stage = [&glyph, unit](GlyphPoint p) {
        const double u = p.x * unit;
        const double v = -p.y * unit;
        return DevicePoint{glyph.xx * u + glyph.xy * v + glyph.x,
                           glyph.yx * u + glyph.yy * v + glyph.y};
    };
    for (const GlyphContour& contour : cached->outlines->outline(glyph.glyph).contours) {
        DeviceContour c;
        c.start = stage(contour.start);
        c.closed = true;
        DevicePoint at = c.start;
        for (const GlyphEdge& edge : contour.edges) {
            const DevicePoint to = stage(edge.to);
            if (edge.curve) {
                // The quadratic as the cubic it is: controls two thirds of the way to its own.
                const DevicePoint q = stage(edge.control);
                c.segments.push_back({{at.x + 2 * (q.x - at.x) / 3, at.y + 2 * (q.y - at.y) / 3},
                                      {to.x + 2 * (q.x - to.x) / 3, to.y + 2 * (q.y - to.y) / 3},
                                      to,
                                      true});
            } else {
                c.segments.push_back({{}, {}, to, false});
            }
            at = to;
        }
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace pdf2swf
