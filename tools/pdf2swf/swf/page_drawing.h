#pragma once

#include "bitmap_encoder.h"
#include "movie_fonts.h"
#include "shape.h"
#include "text_layout.h"

#include <cstddef>
#include <vector>

namespace pdf2swf {

// One page's content in paint order: shapes, texts, and clip layers that show only what
// lies inside them of the layers placed after them, until they are closed. Clip layers nest.
// Over them lie the page's links; before them come the bitmaps its shapes show first.
class PageDrawing {
public:
    // A shape, or a text when `glyphs` holds any.
    struct Layer {
        Shape shape;
        bool clip = false;
        size_t clipEnd = 0; // for a clip: the index of the last layer it covers
        TextRun glyphs;
        TextDefinition text; // the glyphs laid out, once their fonts are defined
    };

    // Paints over everything so far.
    void paint(Shape shape);
    // Paints a glyph: it joins the text painted just before when that text can take it.
    void paintGlyph(const PlacedGlyph& glyph);
    // Lays out every text; each glyph must have its slot in `fonts` by now.
    void layOutText(const MovieFonts& fonts);
    void beginClip(std::vector<ShapePart> area);
    // Closes the innermost open clip; an unused clip layer is dropped.
    void endClip();
    // Clips everything drawn so far (all clips closed) to the area, beneath it all.
    void clipAll(std::vector<ShapePart> area);

    // A bitmap the movie holds from this page on.
    void defineBitmap(BitmapTag bitmap) { bitmaps_.push_back(std::move(bitmap)); }
    const std::vector<BitmapTag>& bitmaps() const { return bitmaps_; }

    // A clickable area (any fill) running `actions`, over everything on the page.
    struct Link {
        Shape hitArea;
        std::vector<uint8_t> actions;
    };
    void addLink(Link link) { links_.push_back(std::move(link)); }
    const std::vector<Link>& links() const { return links_; }

    size_t openClips() const { return open_.size(); }
    const std::vector<Layer>& layers() const { return layers_; }

private:
    std::vector<Layer> layers_;
    std::vector<BitmapTag> bitmaps_;
    std::vector<Link> links_;
    std::vector<size_t> open_;
    bool textOpen_ = false; // the last layer is a text that later glyphs may join
};

} // namespace pdf2swf
