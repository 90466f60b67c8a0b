#include "text_layout.h"

#include "bit_writer.h"
#include "checked_fields.h"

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

// The em height and the matrix that, with it, draw the glyph's em square as `g` does. Text
// that is only scaled keeps the identity matrix: its height rounds to whole twips, an error
// below half a twip at the em's edge. An em taller than the height field takes the rest of
// its size into the matrix. Nothing when the glyph is too small to see or its matrix does
// not fit the record's fields.
std::optional<GlyphForm> computeForm(const PlacedGlyph& g) {
    const double height = std::sqrt(std::abs(g.xx * g.yy - g.xy * g.yx));
    if (!std::isfinite(height) || height < 1.0 || !std::isfinite(g.xx + g.xy + g.yx + g.yy)) {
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

// The same, and nothing when the glyph's origin does not fit the record's fields.
std::optional<GlyphForm> glyphForm(const PlacedGlyph& g) {
    if (!std::isfinite(g.x + g.y) || !fittingField(g.x) || !fittingField(g.y)) {
        return std::nullopt;
    }
    // A glyph is asked about several times on its way, and the glyphs of a line share their
    // em: the last answer is kept (a fifth of the instructions of a page of plain text).
    struct Last {
        double xx, xy, yx, yy;
        std::optional<GlyphForm> form;
    };
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    thread_local Last last{kNone, kNone, kNone, kNone, std::nullopt};
    if (g.xx != last.xx || g.xy != last.xy || g.yx != last.yx || g.yy != last.yy) {
        last = {g.xx, g.xy, g.yx, g.yy, computeForm(g)};
    }
    return last.form;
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

bool fitsBits(int32_t value, int bits) {
    return BitWriter::signedBitsNeeded(value) <= bits;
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
    const size_t n = glyphs_.size();
    std::vector<const GlyphSlot*> slots(n);
    // Where a new font, size, colour or baseline must start a record anyway.
    std::vector<bool> restyled(n);
    for (size_t i = 0; i < n; ++i) {
        const Glyph& glyph = glyphs_[i];
        slots[i] = &fonts.slot(glyph.font, glyph.glyph);
        restyled[i] = i == 0 || slots[i]->fontId != slots[i - 1]->fontId ||
                      glyph.height != glyphs_[i - 1].height ||
                      glyph.color != glyphs_[i - 1].color || glyph.y != glyphs_[i - 1].y;
    }
    uint16_t lastIndex = 0;
    for (const GlyphSlot* slot : slots) {
        lastIndex = std::max(lastIndex, slot->index);
    }
    const int bits = advanceBits(restyled, std::max(1, BitWriter::unsignedBitsNeeded(lastIndex)));

    int32_t pen = 0;
    bool hasBounds = false;
    for (size_t i = 0; i < n; ++i) {
        const Glyph& glyph = glyphs_[i];
        const GlyphSlot& slot = *slots[i];
        // A record is a run of glyphs each an advance from the one before; one that follows
        // in another style starts where the last advance leaves the pen, saying no x.
        if (restyled[i] || !fitsBits(glyph.x - pen, bits)) {
            text.records.push_back({slot.fontId, glyph.height, glyph.color, glyph.x, glyph.y, {}});
        }
        const double scale = double(glyph.height) / kGlyphUnitsPerEm;
        int32_t advance = 0;
        if (i + 1 < n && fitsBits(glyphs_[i + 1].x - glyph.x, bits)) {
            advance = glyphs_[i + 1].x - glyph.x;
        } else {
            // Nothing follows at this advance: the glyph's own width, where it fits.
            advance = twipsField(slot.advance * scale, "glyph advance");
            advance = fitsBits(advance, bits) ? advance : 0;
        }
        text.records.back().glyphs.push_back({slot.index, advance});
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

int TextRun::advanceBits(const std::vector<bool>& restyled, int glyphBits) const {
    // Every glyph entry pays the advance field's width, and the writer pads each entry to
    // whole bytes; a step wider than the field costs a record of its own (flags, x and
    // count, and the bits that align it), or only the x where a record starts there anyway.
    // The width that costs least overall wins.
    constexpr int kMaxBits = 18; // steps between 16-bit offsets
    constexpr int64_t kRecordBits = 36;
    constexpr int64_t kOffsetBits = 16;
    std::array<int64_t, kMaxBits + 2> stepCost{};
    for (size_t i = 1; i < glyphs_.size(); ++i) {
        const int needed = BitWriter::signedBitsNeeded(glyphs_[i].x - glyphs_[i - 1].x);
        stepCost[static_cast<size_t>(needed)] += restyled[i] ? kOffsetBits : kRecordBits;
    }
    int best = kMaxBits;
    int64_t bestCost = std::numeric_limits<int64_t>::max();
    int64_t tooWide = 0; // cost of the steps wider than `bits`
    for (int bits = kMaxBits; bits >= 1; --bits) {
        tooWide += stepCost[static_cast<size_t>(bits) + 1];
        const int entryBits = glyphBits + paddedAdvanceBits(glyphBits, bits);
        const int64_t cost = static_cast<int64_t>(glyphs_.size()) * entryBits + tooWide;
        if (cost <= bestCost) {
            best = bits;
            bestCost = cost;
        }
    }
    return best;
}

} // namespace pdf2swf
