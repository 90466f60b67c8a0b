#include "page_drawing.h"

namespace pdf2swf {

void PageDrawing::paint(Shape shape) {
    layers_.push_back({std::move(shape), false, 0});
}

void PageDrawing::beginClip(std::vector<ShapePart> area) {
    Layer layer;
    layer.clip = true;
    layer.shape.fills.push_back(FillStyle{});
    layer.shape.parts = std::move(area);
    layers_.push_back(std::move(layer));
    open_.push_back(layers_.size() - 1);
}

void PageDrawing::endClip() {
    const size_t clip = open_.back();
    open_.pop_back();
    if (clip + 1 == layers_.size()) {
        layers_.pop_back();
    } else {
        layers_[clip].clipEnd = layers_.size() - 1;
    }
}

} // namespace pdf2swf
