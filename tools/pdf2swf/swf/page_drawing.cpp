/*
 * Builds one page's layers in paint order as the drawing calls arrive. A shape that follows
 * another merges into the last shape of the open layer while its padded box overlaps none of the
 * shapes merged since the last break. Merging stops at an overlap because one shape's fill regions
 * must not overlap. Glyphs gather into text layers, which are laid out only once their fonts hold
 * slots. Clip layers record the index of the last layer they cover, and clipAll shifts every index
 * by one when it slides a clip under everything.
 */
#include "page_drawing.h"

#include "checked_fields.h"

#include <algorithm>
#include <limits>

namespace pdf2swf {

namespace {

// Keeps the search for overlaps short and the style indexes small.
constexpr size_t kMaxJoined = 64;

// Appends the styles and parts of `from`, its style indexes moved past those of `to`.
void join(Shape& to, Shape&& from) {
    const size_t fills = to.fills.size();
    const size_t lines = to.lines.size();
    to.fills.insert(to.fills.end(), from.fills.begin(), from.fills.end());
    to.lines.insert(to.lines.end(), from.lines.begin(), from.lines.end());
    for (ShapePart& part : from.parts) {
        // The counts were taken before the appends, so with 3 fills already in `to`, a part naming
        // fill 1 now names 4; 0 stays 0 because it means no style, and each result is checked as a
        // 16-bit field.
        part.fill0 = part.fill0 ? u16Field(part.fill0 + fills, "fill style") : 0;
        part.fill1 = part.fill1 ? u16Field(part.fill1 + fills, "fill style") : 0;
        part.line = part.line ? u16Field(part.line + lines, "line style") : 0;
        to.parts.push_back(std::move(part));
    }
}

} // namespace

PageDrawing::Box PageDrawing::boxOf(const Shape& shape) {
    // A quarter of the range, so adding or subtracting a margin cannot overflow; a shape with no
    // points keeps an inverted box that passes no overlap test.
    constexpr int64_t kFar = std::numeric_limits<int64_t>::max() / 4;
    Box box{kFar, kFar, -kFar, -kFar};
    int64_t margin = 0;
    for (const LineStyle& line : shape.lines) {
        // Enough for caps, and for the miters SWF draws within the limit.
        const double reach = line.join == LineJoin::Miter ? std::max(1.5, line.miterLimit) : 1.5;
        // For example, a 20-twip line with round joins reaches 20 × 1.5 = 30 twips, plus 20,
        // giving 50; a hairline gets a fixed 40. The widest line style sets the margin for the
        // whole shape.
        margin = std::max<int64_t>(margin, line.hairline ? 40 : int64_t(line.width * reach) + 20);
    }
    auto add = [&box](Point p) {
        box = {std::min<int64_t>(box.xMin, p.x), std::min<int64_t>(box.yMin, p.y),
               std::max<int64_t>(box.xMax, p.x), std::max<int64_t>(box.yMax, p.y)};
    };
    for (const ShapePart& part : shape.parts) {
        for (const Contour& c : part.contours) {
            add(c.start);
            for (const Segment& s : c.segments) {
                add(s.to);
                // A quadratic curve stays inside the triangle of its ends and control point, so
                // adding the control point covers its bulge.
                if (s.curved) {
                    add(s.control);
                }
            }
        }
    }
    return {box.xMin - margin, box.yMin - margin, box.xMax + margin, box.yMax + margin};
}

void PageDrawing::paint(Shape shape) {
    const Box box = boxOf(shape);
    // The comparisons are strict, so boxes that only touch at an edge count as apart.
    const bool apart = std::none_of(joinable_.begin(), joinable_.end(), [&box](const Box& b) {
        return box.xMin < b.xMax && b.xMin < box.xMax && box.yMin < b.yMax && b.yMin < box.yMax;
    });
    // No shape layer is open (at the start, or after text, a clip or a reservation), so a fresh
    // layer starts with this shape and a new list of boxes.
    if (!layerOpen_) {
        layers_.emplace_back();
        layers_.back().shapes.push_back(std::move(shape));
        layerOpen_ = true;
        joinable_.clear();
    } else if (apart && joinable_.size() < kMaxJoined) {
        join(layers_.back().shapes.back(), std::move(shape));
    } else {
        layers_.back().shapes.push_back(std::move(shape));
        joinable_.clear();
    }
    joinable_.push_back(box);
    // Any glyph after this shape opens a new text layer above it.
    textOpen_ = false;
}

// Keeps an empty layer in paint order for a shape painted later, its index saved for
// paintReserved; the next paint opens a layer after it.
void PageDrawing::reserve() {
    layers_.emplace_back();
    layers_.back().shapes.emplace_back();
    reserved_.push_back(layers_.size() - 1);
    layerOpen_ = false;
    textOpen_ = false;
    joinable_.clear();
}

void PageDrawing::paintReserved(size_t reservation, Shape shape) {
    // `reservation` counts reserve calls from 0, and at() throws for one never made.
    layers_[reserved_.at(reservation)].shapes = {std::move(shape)};
}

void PageDrawing::paintGlyph(const PlacedGlyph& glyph) {
    // A glyph that TextRun::shows rejects changes nothing, so the open shape layer stays open.
    if (!TextRun::shows(glyph)) {
        return;
    }
    // A glyph after a shape or clip, or one the current text cannot take, starts a new text layer.
    if (!textOpen_ || !layers_.back().glyphs.accepts(glyph)) {
        layers_.emplace_back();
        joinable_.clear();
        textOpen_ = true;
        layerOpen_ = false;
    }
    layers_.back().glyphs.add(glyph);
}

// Run this after the page's fonts are committed, because layout reads each glyph's slot.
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
    // The clip area is a single part filled with a default solid fill. open_ stacks the clip's
    // index, so endClip closes the innermost clip.
    layer.shapes.push_back({{FillStyle{}}, {}, std::move(area)});
    layers_.push_back(std::move(layer));
    open_.push_back(layers_.size() - 1);
    layerOpen_ = false;
}

void PageDrawing::endClip() {
    textOpen_ = false;
    const size_t clip = open_.back();
    open_.pop_back();
    // If nothing was drawn since the clip began, its layer is dropped. Otherwise it covers up to
    // the newest layer: a clip at index 3 with layers 4 and 5 inside gets clipEnd 5.
    if (clip + 1 == layers_.size()) {
        layers_.pop_back();
    } else {
        layers_[clip].clipEnd = layers_.size() - 1;
    }
    layerOpen_ = false;
}

void PageDrawing::clipAll(std::vector<ShapePart> area) {
    if (layers_.empty()) {
        return;
    }
    // Inserting at the front moves every layer up by one. So each clip's clipEnd and each
    // reservation index grows by 1, and the new clip's clipEnd, the old size, names the last
    // layer.
    for (Layer& layer : layers_) {
        layer.clipEnd += layer.clip ? 1 : 0;
    }
    for (size_t& layer : reserved_) {
        ++layer;
    }
    Layer clip;
    clip.shapes.push_back({{FillStyle{}}, {}, std::move(area)});
    clip.clip = true;
    clip.clipEnd = layers_.size();
    layers_.insert(layers_.begin(), std::move(clip));
}

} // namespace pdf2swf
