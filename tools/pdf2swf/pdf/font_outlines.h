#pragma once

#include "glyph.h"
#include "movie_fonts.h"

#include <CharTypes.h>
#include <memory>
#include <optional>
#include <vector>

class Gfx8BitFont;
class GfxFont;
class XRef;
struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace pdf2swf {

// The glyphs of one PDF font, read with FreeType from the font file poppler finds for it:
// the embedded file, or the system's substitute as poppler's own renderer picks it. Char
// codes map to glyph ids the way that renderer maps them.
class FontOutlines {
public:
    // Nothing when no font file is found or FreeType cannot read it.
    static std::unique_ptr<FontOutlines> load(FT_LibraryRec_* library, GfxFont& font, XRef* xref);
    ~FontOutlines();
    FontOutlines(const FontOutlines&) = delete;
    FontOutlines& operator=(const FontOutlines&) = delete;

    // Nothing when the renderer draws nothing for the code.
    std::optional<uint32_t> glyphId(CharCode code) const;
    // Curves are quadratic: cubic ones are split within a 10,000th of the em.
    GlyphOutline outline(uint32_t glyph) const;
    const FontInfo& info() const { return info_; }
    // How much narrower than their em the glyphs are drawn: below 1 for a substitute
    // clearly wider than the font it stands for, as poppler's renderer narrows it.
    double widthScale() const { return widthScale_; }

private:
    FontOutlines() = default;
    static double substituteWidthScale(const FontOutlines& outlines, Gfx8BitFont& font);

    std::vector<unsigned char> data_; // FreeType reads an embedded face from here
    FT_FaceRec_* face_ = nullptr;
    std::vector<int> codeToGid_;
    double unitsPerEm_ = 1000;
    double widthScale_ = 1;
    FontInfo info_;
};

} // namespace pdf2swf
