#include "text_layout.h"

#include <algorithm>
#include <array>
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

int32_t fixed(double value) {
    return static_cast<int32_t>(std::lround(value * kFixedOne));
}

// The em height and the matrix that, with it, draw the glyph's em square as `g` does. Text
// that is only scaled keeps the identity matrix: its height rounds to whole twips, an error
// below half a twip at the em's edge.
std::optional<GlyphForm> glyphForm(const PlacedGlyph& g) {
    const double determinant = g.xx * g.yy - g.xy * g.yx;
    const double height = std::sqrt(std::abs(determinant));
    if (!std::isfinite(height) || height < 1.0) {
        return std::nullopt; // smaller than a twip: nothing a player could show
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
        form.matrix.scaleX = fixed(a);
        form.matrix.rotateSkew1 = fixed(b);
        form.matrix.rotateSkew0 = fixed(c);
        form.matrix.scaleY = fixed(d);
    }
    return form;
}

bool sameLinearPart(const SwfMatrix& m, const SwfMatrix& n) {
    return m.scaleX == n.scaleX && m.rotateSkew0 == n.rotateSkew0 &&
           m.rotateSkew1 == n.rotateSkew1 && m.scaleY == n.scaleY;
}

class TextBuilder {
public:
    TextBuilder(const SwfMatrix& matrix, int32_t originX, int32_t originY)
        : matrix_(matrix) {
        matrix_.translateX = originX;
        matrix_.translateY = originY;
        const double a = matrix.scaleX / kFixedOne;
        const double b = matrix.rotateSkew1 / kFixedOne;
        const double c = matrix.rotateSkew0 / kFixedOne;
        const double d = matrix.scaleY / kFixedOne;
        const double det = a * d - b * c;
        inverse_ = {d / det, -b / det, -c / det, a / det};
    }

    bool accepts(const GlyphForm& form) const { return sameLinearPart(form.matrix, matrix_); }

    // Where the glyph's origin is in the text's own space, if a record can say it.
    std::optional<std::pair<int32_t, int32_t>> place(double x, double y) const {
        const double dx = x - matrix_.translateX;
        const double dy = y - matrix_.translateY;
        const double tx = inverse_[0] * dx + inverse_[1] * dy;
        const double ty = inverse_[2] * dx + inverse_[3] * dy;
        if (!(std::abs(tx) <= kMaxOffset && std::abs(ty) <= kMaxOffset)) {
            return std::nullopt;
        }
        return std::pair{static_cast<int32_t>(std::lround(tx)),
                         static_cast<int32_t>(std::lround(ty))};
    }

    void add(const GlyphSlot& slot, uint16_t height, const Rgba& color, int32_t x, int32_t y) {
        TextRecord* record = records_.empty() ? nullptr : &records_.back();
        if (!record || record->fontId != slot.fontId || record->height != height ||
            record->color != color || record->y != y) {
            records_.push_back({slot.fontId, height, color, x, y, {}});
            record = &records_.back();
        } else {
            // The previous glyph's advance reaches exactly this glyph's origin.
            record->glyphs.back().advance = x - pen_;
        }
        const int32_t advance =
            static_cast<int32_t>(std::lround(double(slot.advance) * height / kGlyphUnitsPerEm));
        record->glyphs.push_back({slot.index, advance});
        pen_ = x;

        const double scale = double(height) / kGlyphUnitsPerEm;
        const GlyphBounds box{x + static_cast<int32_t>(std::floor(slot.bounds.xMin * scale)),
                              x + static_cast<int32_t>(std::ceil(slot.bounds.xMax * scale)),
                              y + static_cast<int32_t>(std::floor(slot.bounds.yMin * scale)),
                              y + static_cast<int32_t>(std::ceil(slot.bounds.yMax * scale))};
        if (!hasBounds_) {
            bounds_ = box;
            hasBounds_ = true;
        } else {
            bounds_.xMin = std::min(bounds_.xMin, box.xMin);
            bounds_.xMax = std::max(bounds_.xMax, box.xMax);
            bounds_.yMin = std::min(bounds_.yMin, box.yMin);
            bounds_.yMax = std::max(bounds_.yMax, box.yMax);
        }
    }

    TextDefinition take() {
        TextDefinition text;
        text.bounds = bounds_;
        text.matrix = matrix_;
        text.records = std::move(records_);
        return text;
    }

private:
    SwfMatrix matrix_;
    std::array<double, 4> inverse_{};
    std::vector<TextRecord> records_;
    int32_t pen_ = 0;
    GlyphBounds bounds_;
    bool hasBounds_ = false;
};

} // namespace

std::vector<TextDefinition> layoutText(const std::vector<PlacedGlyph>& glyphs,
                                       const MovieFonts& fonts) {
    std::vector<TextDefinition> texts;
    std::optional<TextBuilder> builder;
    for (const PlacedGlyph& glyph : glyphs) {
        const std::optional<GlyphForm> form = glyphForm(glyph);
        if (!form) {
            continue;
        }
        std::optional<std::pair<int32_t, int32_t>> position;
        if (builder && builder->accepts(*form)) {
            position = builder->place(glyph.x, glyph.y);
        }
        if (!position) {
            if (builder) {
                texts.push_back(builder->take());
            }
            builder.emplace(form->matrix, static_cast<int32_t>(std::lround(glyph.x)),
                            static_cast<int32_t>(std::lround(glyph.y)));
            position = builder->place(glyph.x, glyph.y);
        }
        builder->add(fonts.slot(glyph.font, glyph.glyph), form->height, glyph.color,
                     position->first, position->second);
    }
    if (builder) {
        texts.push_back(builder->take());
    }
    return texts;
}

} // namespace pdf2swf
