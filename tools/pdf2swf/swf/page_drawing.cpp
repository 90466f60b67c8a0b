#include "page_drawing.h"

namespace pdf2swf {

void PageDrawing::paint(Shape shape) {
    layers_.push_back({std::move(shape), false, 0, {}, {}});
    textOpen_ = false;
}

void PageDrawing::paintGlyph(const PlacedGlyph& glyph) {
    if (!TextRun::shows(glyph)) {
        return;
    }
    if (!textOpen_ || !layers_.back().glyphs.accepts(glyph)) {
        layers_.emplace_back();
        textOpen_ = true;
    }
    layers_.back().glyphs.add(glyph);
}

void PageDrawing::layOutText(const MovieFonts& fonts) {
    for (Layer& layer : layers_) {
        if (!layer.glyphs.empty()) {
            layer.text = layer.glyphs.layout(fonts);
        }
    }
}

void PageDrawing::beginClip(std::vector<ShapePart> area) {
    textOpen_ = false;
    Layer layer;
    layer.clip = true;
    layer.shape.fills.push_back(FillStyle{});
    layer.shape.parts = std::move(area);
    layers_.push_back(std::move(layer));
    open_.push_back(layers_.size() - 1);
}

void PageDrawing::endClip() {
    textOpen_ = false;
    const size_t clip = open_.back();
    open_.pop_back();
    if (clip + 1 == layers_.size()) {
        layers_.pop_back();
    } else {
        layers_[clip].clipEnd = layers_.size() - 1;
    }
}

void PageDrawing::clipAll(std::vector<ShapePart> area) {
    if (layers_.empty()) {
        return;
    }
    for (Layer& layer : layers_) {
        ++layer.clipEnd;
    }
    Layer clip;
    clip.shape.fills.push_back(FillStyle{});
    clip.shape.parts = std::move(area);
    clip.clip = true;
    clip.clipEnd = layers_.size();
    layers_.insert(layers_.begin(), std::move(clip));
}

} // namespace pdf2swf
