#pragma once

#include "shape.h"

#include <cstddef>
#include <vector>

namespace pdf2swf {

// One page's content in paint order: shapes, and clip layers that show only what lies
// inside them of the layers placed after them, until they are closed. Clip layers nest.
class PageDrawing {
public:
    struct Layer {
        Shape shape;
        bool clip = false;
        size_t clipEnd = 0; // for a clip: the index of the last layer it covers
    };

    // Paints over everything so far.
    void paint(Shape shape);
    void beginClip(std::vector<ShapePart> area);
    // Closes the innermost open clip; an unused clip layer is dropped.
    void endClip();
    // Clips everything drawn so far (all clips closed) to the area, beneath it all.
    void clipAll(std::vector<ShapePart> area);

    size_t openClips() const { return open_.size(); }
    const std::vector<Layer>& layers() const { return layers_; }

private:
    std::vector<Layer> layers_;
    std::vector<size_t> open_;
};

} // namespace pdf2swf
