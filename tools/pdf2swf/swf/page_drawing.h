#pragma once

#include "shape.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdf2swf {

// One page's content in paint order: shapes, and clip layers that show only what lies
// inside them of the layers placed after them, until they are closed. Clip layers nest.
class PageDrawing {
public:
    // One character: its shapes are drawn in order, each over the ones before.
    struct Layer {
        std::vector<Shape> shapes;
        bool clip = false;
        size_t clipEnd = 0; // for a clip: the index of the last layer it covers
    };

    // Paints over everything so far. Paints between clip changes share one layer, as the
    // movie's character ids are few (65535); one that covers none of what the last shape's
    // paints cover joins that shape, as draw order among them cannot show.
    void paint(Shape shape);
    void beginClip(std::vector<ShapePart> area);
    // Closes the innermost open clip; an unused clip layer is dropped.
    void endClip();
    // Clips everything drawn so far (all clips closed) to the area, beneath it all.
    void clipAll(std::vector<ShapePart> area);

    size_t openClips() const { return open_.size(); }
    const std::vector<Layer>& layers() const { return layers_; }

private:
    struct Box {
        int64_t xMin, yMin, xMax, yMax;
    };
    static Box boxOf(const Shape& shape);

    std::vector<Layer> layers_;
    std::vector<size_t> open_;
    bool layerOpen_ = false;    // the last layer takes further paints
    std::vector<Box> joinable_; // what the paints of the last layer's last shape cover
};

} // namespace pdf2swf
