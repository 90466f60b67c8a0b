/*
 * Opens a PDF font's file with FreeType and builds its char-code to glyph-id table the way
 * poppler's renderer does for each font kind. It also turns glyph outlines into contours of lines
 * and quadratic curves in SWF glyph units. The only way to build one is load, which fills the
 * face, the code table, the em size and the font info in that order. glyphId maps a code through
 * that table, and outline feeds FreeType's decomposition into an OutlineBuilder that splits cubic
 * curves. For an embedded font the face reads from data_, so both live and die with the object.
 */
#include "font_outlines.h"

#include <GfxFont.h>
#include <XRef.h>
#include <algorithm>
#include <cmath>
#include <fofi/FoFiTrueType.h>
#include <ft2build.h>
#include <goo/gmem.h>
#include <string_view>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace pdf2swf {

namespace {

// A cubic curve is split until the quadratic standing in for each piece strays less than
// this from it, in glyph units: a 10,000th of the em, well under a pixel even at 4x zoom of
// the largest heading.
constexpr double kCurveTolerance = 2.0;
// Caps the recursion: a cubic becomes at most 2^8 = 256 quadratics, and pieces at this depth are
// kept whatever their error.
constexpr int kMaxCurveSplits = 8;

struct Point {
    double x;
    double y;
};

Point mix(Point a, Point b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Collects FreeType's outline in glyph units: scaled to the SWF em, y turned downwards.
class OutlineBuilder {
public:
    // Font units to glyph units: with a 1000-unit em, each unit becomes kGlyphUnitsPerEm / 1000
    // glyph units.
    explicit OutlineBuilder(double unitsPerEm)
        : scale_(kGlyphUnitsPerEm / unitsPerEm) {}

    void moveTo(const FT_Vector* to) {
        // Edges carry no start point, so the unrounded pen is kept separately; cubic splitting
        // needs it as the curve's first point, which FreeType does not pass.
        outline_.contours.push_back({round(point(to)), {}});
        pen_ = point(to);
    }

    void lineTo(const FT_Vector* to) {
        pen_ = point(to);
        edge(false, {}, pen_);
    }

    void conicTo(const FT_Vector* control, const FT_Vector* to) {
        const Point c = point(control);
        pen_ = point(to);
        edge(true, c, pen_);
    }

    void cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to) {
        cubic(pen_, point(c1), point(c2), point(to), 0);
        pen_ = point(to);
    }

    GlyphOutline take() { return std::move(outline_); }

private:
    // FreeType's y grows upwards and glyph units grow downwards, hence the negated y.
    Point point(const FT_Vector* v) const { return {v->x * scale_, -v->y * scale_}; }

    static GlyphPoint round(Point p) {
        return {static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
    }

    void edge(bool curve, Point control, Point to) {
        // An edge that arrives before any move starts a contour with a default start point.
        if (outline_.contours.empty()) {
            outline_.contours.push_back({});
        }
        // A line's control point is the unused default, rounded like the rest.
        outline_.contours.back().edges.push_back({curve, round(control), round(to)});
    }

    void cubic(Point p0, Point p1, Point p2, Point p3, int depth) {
        // The quadratic through the cubic's ends with the control point both ends aim at, and
        // the bound of its distance from the cubic.
        const double ex = p3.x - 3 * p2.x + 3 * p1.x - p0.x;
        const double ey = p3.y - 3 * p2.y + 3 * p1.y - p0.y;
        // The bound is sqrt(3)/36 times the size of p3 - 3 p2 + 3 p1 - p0. With that vector at
        // (100, 0) the error is about 4.8, so the curve is split. Halving a cubic divides the
        // vector by 8, so each half has (12.5, 0), an error of about 0.6, and is kept. For a cubic
        // that is itself a quadratic the vector is zero and no split happens.
        const double error = std::sqrt(3.0) / 36.0 * std::hypot(ex, ey);
        if (error <= kCurveTolerance || depth == kMaxCurveSplits) {
            // The average of p0 + 3/2 (p1 - p0) and p3 + 3/2 (p2 - p3), the points each end's
            // tangent reaches for a quadratic.
            const Point control{(3 * (p1.x + p2.x) - p0.x - p3.x) / 4,
                                (3 * (p1.y + p2.y) - p0.y - p3.y) / 4};
            edge(true, control, p3);
            return;
        }
        // De Casteljau split at t = 1/2; middle is the point on the cubic and both halves share
        // it.
        const Point a = mix(p0, p1);
        const Point b = mix(p1, p2);
        const Point c = mix(p2, p3);
        const Point ab = mix(a, b);
        const Point bc = mix(b, c);
        const Point middle = mix(ab, bc);
        cubic(p0, a, ab, middle, depth + 1);
        cubic(middle, bc, c, p3, depth + 1);
    }

    double scale_;
    GlyphOutline outline_;
    Point pen_{0, 0};
};

OutlineBuilder& builder(void* user) {
    return *static_cast<OutlineBuilder*>(user);
}

// Move, line, conic and cubic handlers, then shift 0 and delta 0, so points arrive in font units
// unchanged; returning 0 lets the decomposition go on.
const FT_Outline_Funcs kOutlineFuncs = {
    [](const FT_Vector* to, void* user) {
        builder(user).moveTo(to);
        return 0;
    },
    [](const FT_Vector* to, void* user) {
        builder(user).lineTo(to);
        return 0;
    },
    [](const FT_Vector* control, const FT_Vector* to, void* user) {
        builder(user).conicTo(control, to);
        return 0;
    },
    [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        builder(user).cubicTo(c1, c2, to);
        return 0;
    },
    0,
    0,
};

// Copies poppler's array and frees it with gfree; a null array gives an empty table, and a
// negative length an empty copy whose array is still freed.
std::vector<int> takeMap(int* map, int length) {
    std::vector<int> out;
    if (map) {
        out.assign(map, map + std::max(0, length));
        gfree(map);
    }
    return out;
}

// An external font is reopened from its path, an embedded one from the bytes already read into
// data_.
std::unique_ptr<FoFiTrueType> trueTypeFile(const std::vector<unsigned char>& data,
                                           const std::string& path, int faceIndex) {
    if (!path.empty()) {
        return FoFiTrueType::load(path.c_str(), faceIndex);
    }
    return FoFiTrueType::make(data.data(), static_cast<int>(data.size()), faceIndex);
}

// Glyph ids by glyph name, for fonts whose PDF encoding names each code's glyph.
std::vector<int> codeToGidByName(FT_Face face, char** encoding) {
    // Codes with no name, or whose name and alternate name are both unknown to the face, keep 0,
    // FreeType's notdef glyph.
    std::vector<int> map(256, 0);
    for (int code = 0; code < 256; ++code) {
        const char* name = encoding[code];
        if (!name) {
            continue;
        }
        map[code] = static_cast<int>(FT_Get_Name_Index(face, name));
        if (map[code] == 0 && (name = GfxFont::getAlternateName(name))) {
            map[code] = static_cast<int>(FT_Get_Name_Index(face, name));
        }
    }
    return map;
}

} // namespace

// The width of 'm' the PDF gives against the substitute's: a substitute more than a tenth
// wider is narrowed to it.
double FontOutlines::substituteWidthScale(const FontOutlines& outlines, Gfx8BitFont& font) {
    // Only the first code named 'm' is measured; with none, or when its glyph cannot be found or
    // loaded, the scale stays 1.
    for (int code = 0; code < 256; ++code) {
        const char* name = font.getCharName(code);
        if (!name || std::string_view(name) != "m") {
            continue;
        }
        const std::optional<uint32_t> glyph = outlines.glyphId(static_cast<CharCode>(code));
        // FT_LOAD_NO_SCALE leaves the advance in font units, which is why unitsPerEm_ must already
        // be set when load calls this.
        if (!glyph || FT_Load_Glyph(outlines.face_, *glyph, FT_LOAD_NO_SCALE)) {
            return 1;
        }
        const double pdfWidth = font.getWidth(static_cast<unsigned char>(code));
        const double ownWidth = outlines.face_->glyph->metrics.horiAdvance / outlines.unitsPerEm_;
        // Both widths are fractions of the em. A PDF width of 0.5 against a substitute's 0.6 is
        // under 0.54, giving 0.5 / 0.6 = 0.83; a PDF width of 0.56 is not, and leaves 1.
        return ownWidth > 0 && pdfWidth > 0.01 && pdfWidth < 0.9 * ownWidth ? pdfWidth / ownWidth
                                                                            : 1;
    }
    return 1;
}

std::unique_ptr<FontOutlines> FontOutlines::load(FT_LibraryRec_* library, GfxFont& font,
                                                 XRef* xref) {
    // Poppler decides here between the embedded file and a system substitute.
    const std::optional<GfxFontLoc> location = font.locateFont(xref, nullptr);
    if (!location) {
        return nullptr;
    }
    // The object exists from here on, so its destructor releases the face on every later early
    // return.
    std::unique_ptr<FontOutlines> result(new FontOutlines);
    std::string path;
    int faceIndex = 0;
    if (location->locType == gfxFontLocEmbedded) {
        std::optional<std::vector<unsigned char>> data = font.readEmbFontFile(xref);
        if (!data || data->empty()) {
            return nullptr;
        }
        result->data_ = std::move(*data);
        // FreeType reads the face from this buffer without copying it, so data_ must be filled
        // first and must outlive the face.
        if (FT_New_Memory_Face(library, result->data_.data(),
                               static_cast<FT_Long>(result->data_.size()), 0, &result->face_)) {
            // Cleared so that the destructor does not hand FreeType a face it never opened.
            result->face_ = nullptr;
            return nullptr;
        }
    } else if (location->locType == gfxFontLocExternal) {
        path = location->path;
        faceIndex = location->fontNum;
        if (FT_New_Face(library, path.c_str(), faceIndex, &result->face_)) {
            result->face_ = nullptr;
            return nullptr;
        }
    } else {
        // Any other kind of location gives nothing.
        return nullptr;
    }
    FT_Face face = result->face_;

    // The font file's kind says how codes find glyphs; it must suit the font's own kind.
    const bool cidFile = location->fontType >= fontCIDType0;
    if (cidFile != font.isCIDFont()) {
        return nullptr;
    }
    switch (location->fontType) {
    case fontType1:
    case fontType1C:
    case fontType1COT:
        // The cast holds because the check above proved the font is not CID-keyed.
        result->codeToGid_ = codeToGidByName(face, static_cast<Gfx8BitFont&>(font).getEncoding());
        break;
    case fontTrueType:
    case fontTrueTypeOT: {
        if (auto file = trueTypeFile(result->data_, path, faceIndex)) {
            result->codeToGid_ =
                takeMap(static_cast<Gfx8BitFont&>(font).getCodeToGIDMap(file.get()), 256);
            // A TrueType file standing in for another kind of font draws nothing, not its
            // notdef box, for codes it lacks.
            if (font.getType() != fontTrueType && font.getType() != fontTrueTypeOT) {
                // A -1 entry makes glyphId answer nothing, so the code draws no glyph.
                std::replace(result->codeToGid_.begin(), result->codeToGid_.end(), 0, -1);
            }
        }
        break;
    }
    case fontCIDType0:
    case fontCIDType0C:
        // FreeType indexes CID-keyed CFF glyphs by CID.
        break;
    case fontCIDType0COT: {
        auto& cidFont = static_cast<GfxCIDFont&>(font);
        if (cidFont.getCIDToGID()) {
            // The PDF's own CIDToGIDMap is taken before anything the file could give.
            result->codeToGid_.assign(cidFont.getCIDToGID(),
                                      cidFont.getCIDToGID() + cidFont.getCIDToGIDLen());
        } else if (auto file = trueTypeFile(result->data_, path, faceIndex);
                   file && file->isOpenTypeCFF()) {
            // Only an OpenType CFF file is asked for its CID map; otherwise the table stays empty
            // and CIDs map to themselves.
            int length = 0;
            int* map = file->getCIDToGIDMap(&length);
            result->codeToGid_ = takeMap(map, length);
        }
        break;
    }
    case fontCIDType2:
    case fontCIDType2OT: {
        auto& cidFont = static_cast<GfxCIDFont&>(font);
        if (cidFont.getCIDToGID()) {
            result->codeToGid_.assign(cidFont.getCIDToGID(),
                                      cidFont.getCIDToGID() + cidFont.getCIDToGIDLen());
        } else if (auto file = trueTypeFile(result->data_, path, faceIndex)) {
            int length = 0;
            int* map = cidFont.getCodeToGIDMap(file.get(), &length);
            result->codeToGid_ = takeMap(map, length);
        }
        break;
    }
    default:
        // Any other font kind gives nothing.
        return nullptr;
    }

    // FreeType gives Type 1 and CFF faces the em their font matrix implies.
    result->unitsPerEm_ = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    // Only an external substitute for a simple, non-symbolic font is narrowed, and only after
    // unitsPerEm_ is set.
    if (location->locType == gfxFontLocExternal && !font.isCIDFont() && !font.isSymbolic()) {
        result->widthScale_ = substituteWidthScale(*result, static_cast<Gfx8BitFont&>(font));
    }
    const double scale = kGlyphUnitsPerEm / result->unitsPerEm_;
    result->info_.name = font.getNameWithoutSubsetTag();
    if (result->info_.name.empty()) {
        result->info_.name = "font"; // readers expect a name
    }
    result->info_.bold = font.isBold() || (face->style_flags & FT_STYLE_FLAG_BOLD);
    result->info_.italic = font.isItalic() || (face->style_flags & FT_STYLE_FLAG_ITALIC);
    result->info_.ascent = static_cast<int32_t>(std::lround(face->ascender * scale));
    // FreeType's descender lies below the baseline and is negative, so it is negated: with a
    // 1000-unit em, -200 becomes a descent of 200 * kGlyphUnitsPerEm / 1000.
    result->info_.descent = static_cast<int32_t>(std::lround(-face->descender * scale));
    return result;
}

FontOutlines::~FontOutlines() {
    if (face_) {
        FT_Done_Face(face_);
    }
}

std::optional<uint32_t> FontOutlines::glyphId(CharCode code) const {
    // A code past the table's end, or any code when the table is empty, is taken as the glyph id
    // itself: code 42 becomes glyph 42.
    int gid = static_cast<int>(code);
    if (code < codeToGid_.size()) {
        gid = codeToGid_[code];
    }
    if (gid < 0) {
        return std::nullopt; // a code the substitute font lacks
    }
    return static_cast<uint32_t>(gid);
}

GlyphOutline FontOutlines::outline(uint32_t glyph) const {
    OutlineBuilder builder(unitsPerEm_);
    // Unscaled, unhinted and without embedded bitmaps, so the contours stay in font units; a glyph
    // that fails to load gives an empty outline.
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
        return {};
    }
    const FT_GlyphSlot slot = face_->glyph;
    // A glyph in any other format yields no contours but still gets its advance.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline_Decompose(&slot->outline, &kOutlineFuncs, &builder);
    }
    GlyphOutline outline = builder.take();
    outline.advance = static_cast<int32_t>(
        std::lround(slot->metrics.horiAdvance * kGlyphUnitsPerEm / unitsPerEm_));
    return outline;
}

} // namespace pdf2swf
