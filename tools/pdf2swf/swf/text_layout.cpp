#include "text_layout.h"

#include "checked_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace pdf2swf {

namespace {

constexpr double kFixedOne = 65536.0;
constexpr double kMaxOffset = std::numeric_limits<int16_t>::max();

struct GlyphForm {
    uint16_t height = 0;
    SwfMatrix matrix; // translation left 0
};

// The em height and the matrix that, with it, draw the glyph's em square as `g` does. Text
// that is only scaled keeps the identity matrix: its height rounds to whole twips, an error
// below half a twip at the em's edge. An em taller than the height field takes the rest of
// its size into the matrix. Nothing when the glyph is too small to see or its matrix or
// origin does not fit the record's fields.
std::optional<GlyphForm> glyphForm(const PlacedGlyph& g) {
    const double height = std::sqrt(std::abs(g.xx * g.yy - g.xy * g.yx));
    if (!std::isfinite(height) || height < 1.0 ||
        !std::isfinite(g.x + g.y + g.xx + g.xy + g.yx + g.yy) || !fittingField(g.x) ||
        !fittingField(g.y)) {
        return std::nullopt;
    }
    GlyphForm form;
    form.height = static_cast<uint16_t>(std::min(std::lround(height), 0xFFFFL));
    // The font's y points down and is scaled by the height: matrix = g * diag(1/h, -1/h).
    const double h = form.height;
    const double a = g.xx / h;
    const double b = -g.xy / h;
    const double c = g.yx / h;
    const double d = -g.yy / h;
    const double snap = 0.5 / h + 1e-9;
    const bool upright = std::abs(b) < 1e-9 && std::abs(c) < 1e-9 && std::abs(a - 1) <= snap &&
                         std::abs(d - 1) <= snap;
    if (!upright) {
        const auto matrix = fittingMatrix(a, c, b, d, 0, 0);
        if (!matrix) {
            return std::nullopt;
        }
        form.matrix = *matrix;
    }
    return form;
}

bool sameLinearPart(const SwfMatrix& m, const SwfMatrix& n) {
    return m.scaleX == n.scaleX && m.rotateSkew0 == n.rotateSkew0 &&
           m.rotateSkew1 == n.rotateSkew1 && m.scaleY == n.scaleY;
}

// Where a stage point lies in the space of the text with matrix `m`, if a record can say it.
std::optional<std::pair<int32_t, int32_t>> textSpace(const SwfMatrix& m, double x, double y) {
    const double a = m.scaleX / kFixedOne;
    const double b = m.rotateSkew1 / kFixedOne;
    const double c = m.rotateSkew0 / kFixedOne;
    const double d = m.scaleY / kFixedOne;
    const double det = a * d - b * c;
    const double dx = x - m.translateX;
    const double dy = y - m.translateY;
    const double tx = (d * dx - b * dy) / det;
    const double ty = (a * dy - c * dx) / det;
    if (!(std::abs(tx) <= kMaxOffset && std::abs(ty) <= kMaxOffset)) {
        return std::nullopt;
    }
    return std::pair{static_cast<int32_t>(std::lround(tx)), static_cast<int32_t>(std::lround(ty))};
}

} // namespace

bool TextRun::shows(const PlacedGlyph& glyph) {
    return glyphForm(glyph).has_value();
}

bool TextRun::visible(const PlacedGlyph& glyph) {
    const double height = std::sqrt(std::abs(glyph.xx * glyph.yy - glyph.xy * glyph.yx));
    return std::isfinite(height) && height >= 1.0;
}

bool TextRun::accepts(const PlacedGlyph& glyph) const {
    if (glyphs_.empty()) {
        return true;
    }
    const std::optional<GlyphForm> form = glyphForm(glyph);
    return !form || (sameLinearPart(form->matrix, matrix_) &&
                     textSpace(matrix_, glyph.x, glyph.y).has_value());
}

void TextRun::add(const PlacedGlyph& glyph) {
    const std::optional<GlyphForm> form = glyphForm(glyph);
    if (!form) {
        return;
    }
    if (glyphs_.empty()) {
        matrix_ = form->matrix;
        matrix_.translateX = twipsField(glyph.x, "text position");
        matrix_.translateY = twipsField(glyph.y, "text position");
    }
    const auto position = textSpace(matrix_, glyph.x, glyph.y);
    glyphs_.push_back(
        {glyph.font, glyph.glyph, form->height, glyph.color, position->first, position->second});
}

TextDefinition TextRun::layout(const MovieFonts& fonts) const {
    TextDefinition text;
    text.matrix = matrix_;
    int32_t pen = 0;
    bool hasBounds = false;
    for (const Glyph& glyph : glyphs_) {
        const GlyphSlot& slot = fonts.slot(glyph.font, glyph.glyph);
        TextRecord* record = text.records.empty() ? nullptr : &text.records.back();
        if (!record || record->fontId != slot.fontId || record->height != glyph.height ||
            record->color != glyph.color || record->y != glyph.y) {
            text.records.push_back({slot.fontId, glyph.height, glyph.color, glyph.x, glyph.y, {}});
            record = &text.records.back();
        } else {
            // The previous glyph's advance reaches exactly this glyph's origin.
            record->glyphs.back().advance = glyph.x - pen;
        }
        const double scale = double(glyph.height) / kGlyphUnitsPerEm;
        record->glyphs.push_back({slot.index, twipsField(slot.advance * scale, "glyph advance")});
        pen = glyph.x;

        const char* field = "text bounds";
        const GlyphBounds box{twipsField(glyph.x + std::floor(slot.bounds.xMin * scale), field),
                              twipsField(glyph.x + std::ceil(slot.bounds.xMax * scale), field),
                              twipsField(glyph.y + std::floor(slot.bounds.yMin * scale), field),
                              twipsField(glyph.y + std::ceil(slot.bounds.yMax * scale), field)};
        if (!hasBounds) {
            text.bounds = box;
            hasBounds = true;
        } else {
            text.bounds.xMin = std::min(text.bounds.xMin, box.xMin);
            text.bounds.xMax = std::max(text.bounds.xMax, box.xMax);
            text.bounds.yMin = std::min(text.bounds.yMin, box.yMin);
            text.bounds.yMax = std::max(text.bounds.yMax, box.yMax);
        }
    }
    return text;
}

} // namespace pdf2swf
