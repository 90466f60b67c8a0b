#include "swf_output_dev.h"

#include "dashes.h"
#include "image_reader.h"
#include "matrix.h"
#include "path_conversion.h"
#include "shading_fill.h"

#include <GfxFont.h>
#include <GfxState.h>
#include <algorithm>
#include <cmath>

namespace pdf2swf {

namespace {

// Strokes are drawn with one width: a transform that scales x and y apart by more than
// this would make them visibly wrong.
constexpr double kUniformScale = 1.02;

constexpr const char* kFarOff = "a path too far off the page";

// Each dash is a contour of its own: beyond this many, a bitmap is the better picture.
constexpr double kMaxDashPeriods = 20000;

// The length of the contours' control polygons, which is at least that of the contours.
double pathLength(const std::vector<Contour>& contours) {
    double length = 0;
    for (const Contour& c : contours) {
        Point at = c.start;
        for (const Segment& s : c.segments) {
            if (s.curved) {
                length += std::hypot(double(s.control.x) - at.x, double(s.control.y) - at.y) +
                          std::hypot(double(s.to.x) - s.control.x, double(s.to.y) - s.control.y);
            } else {
                length += std::hypot(double(s.to.x) - at.x, double(s.to.y) - at.y);
            }
            at = s.to;
        }
        length += std::hypot(double(c.start.x) - at.x, double(c.start.y) - at.y);
    }
    return length;
}

Rgba rgba(const GfxRGB& rgb, double opacity) {
    return {colToByte(rgb.r), colToByte(rgb.g), colToByte(rgb.b),
            static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255))};
}

struct Direction {
    double x = 0;
    double y = 0;
};

Direction direction(Point from, Point to) {
    return {double(to.x) - from.x, double(to.y) - from.y};
}

// The largest ratio of miter length to line width among the contours' joins.
double sharpestJoin(const std::vector<Contour>& contours) {
    double worst = 1;
    for (const Contour& c : contours) {
        // Directions leaving and entering each corner, skipping zero-length edges.
        std::vector<std::pair<Direction, Direction>> edges;
        Point at = c.start;
        for (const Segment& s : c.segments) {
            const Point first = s.curved && !(s.control == at) ? s.control : s.to;
            const Point last = s.curved && !(s.control == s.to) ? s.control : at;
            if (!(s.to == at)) {
                edges.push_back({direction(at, first), direction(last, s.to)});
            }
            at = s.to;
        }
        const size_t corners = c.closed ? edges.size() : (edges.empty() ? 0 : edges.size() - 1);
        for (size_t i = 0; i < corners; ++i) {
            const Direction in = edges[i].second;
            const Direction out = edges[(i + 1) % edges.size()].first;
            const double lengths = std::hypot(in.x, in.y) * std::hypot(out.x, out.y);
            if (lengths == 0) {
                continue;
            }
            // Miter length / width = 1 / sin(corner / 2) = 1 / cos(turn / 2).
            const double cosTurn = std::clamp((in.x * out.x + in.y * out.y) / lengths, -1.0, 1.0);
            const double cosHalfTurn = std::sqrt((1 + cosTurn) / 2);
            worst = std::max(worst, cosHalfTurn > 1e-9 ? 1 / cosHalfTurn : 1e9);
        }
    }
    return worst;
}

} // namespace

void SwfOutputDev::beginPage(int32_t widthTwips, int32_t heightTwips, TakeIds takeIds) {
    widthTwips_ = widthTwips;
    heightTwips_ = heightTwips;
    takeIds_ = std::move(takeIds);
    pageBitmaps_.clear();
}

void SwfOutputDev::forgetPageBitmaps() {
    for (const BitmapKey& key : pageBitmaps_) {
        bitmaps_.erase(key);
    }
    pageBitmaps_.clear();
}

void SwfOutputDev::startPage(int, GfxState* state, XRef* xref) {
    xref_ = xref;
    std::copy_n(state->getCTM(), 6, pageMatrix_.begin());
    drawing_ = PageDrawing();
    textStroke_.clear();
    textClip_.clear();
    reasons_.clear();
    states_.assign(1, DeviceState{});
    beyondPage_ = false;
}

PageDrawing SwfOutputDev::takeDrawing() {
    while (drawing_.openClips() > 0) {
        drawing_.endClip();
    }
    if (beyondPage_) {
        // Drawing beyond the page's edge must not show on a larger stage.
        Contour page;
        page.start = {0, 0};
        page.segments = {{{}, {widthTwips_, 0}, false},
                         {{}, {widthTwips_, heightTwips_}, false},
                         {{}, {0, heightTwips_}, false}};
        page.closed = true;
        drawing_.clipAll(fillArea({page}, FillRule::NonZero, 1));
    }
    return std::move(drawing_);
}

void SwfOutputDev::checkReach(const std::vector<Contour>& contours, double margin) {
    auto beyond = [this, margin](Point p) {
        return p.x - margin < 0 || p.y - margin < 0 || p.x + margin > widthTwips_ ||
               p.y + margin > heightTwips_;
    };
    for (const Contour& c : contours) {
        beyondPage_ = beyondPage_ || beyond(c.start);
        for (const Segment& s : c.segments) {
            beyondPage_ = beyondPage_ || beyond(s.to) || (s.curved && beyond(s.control));
        }
    }
}

void SwfOutputDev::saveState(GfxState*) {
    states_.push_back(states_.back());
}

void SwfOutputDev::restoreState(GfxState*) {
    if (states_.size() > 1) {
        states_.pop_back();
    }
    while (drawing_.openClips() > states_.back().clipLayers) {
        drawing_.endClip();
    }
}

void SwfOutputDev::fill(GfxState* state) {
    fillPath(state, FillRule::NonZero);
}

void SwfOutputDev::eoFill(GfxState* state) {
    fillPath(state, FillRule::EvenOdd);
}

void SwfOutputDev::fillPath(GfxState* state, FillRule rule) {
    GfxRGB rgb;
    state->getFillRGB(&rgb);
    Shape shape;
    FillStyle fill;
    fill.color = rgba(rgb, state->getFillOpacity());
    shape.fills.push_back(fill);
    const auto contours = toTwips(*state->getPath(), state->getCTM());
    if (!contours) {
        unsupported(kFarOff);
        return;
    }
    checkReach(*contours, 0);
    shape.parts = fillArea(*contours, rule, 1);
    if (!shape.parts.empty()) {
        drawing_.paint(std::move(shape));
    }
}

void SwfOutputDev::stroke(GfxState* state) {
    auto contours = toTwips(*state->getPath(), state->getCTM());
    if (!contours) {
        unsupported(kFarOff);
        return;
    }
    strokeContours(state, std::move(*contours));
}

void SwfOutputDev::strokeContours(GfxState* state, std::vector<Contour> contours) {
    const double* m = state->getCTM();
    const double scaleX = std::hypot(m[0], m[1]);
    const double scaleY = std::hypot(m[2], m[3]);
    const double scale = std::sqrt(std::abs(m[0] * m[3] - m[1] * m[2]));
    const bool skewed = std::abs(m[0] * m[2] + m[1] * m[3]) > 1e-3 * scaleX * scaleY;
    const double width = state->getLineWidth() * scale;
    LineStyle line;
    line.hairline = state->getLineWidth() == 0;
    if (!line.hairline) {
        if (skewed || std::max(scaleX, scaleY) > kUniformScale * std::min(scaleX, scaleY)) {
            unsupported("a stroke under an uneven scale");
            return;
        }
        if (width > 65535) {
            unsupported("a stroke wider than 65535 twips");
            return;
        }
        line.width = static_cast<uint16_t>(std::max(1L, std::lround(width)));
    }
    switch (state->getLineCap()) {
    case 0:
        line.cap = LineCap::None;
        break;
    case 1:
        line.cap = LineCap::Round;
        break;
    default:
        line.cap = LineCap::Square;
        break;
    }

    double phase = 0;
    const std::vector<double>& pattern = state->getLineDash(&phase);
    if (!pattern.empty()) {
        std::vector<double> twips;
        double period = 0;
        for (double length : pattern) {
            twips.push_back(length * scale);
            period += length * scale;
        }
        if (period > 0 && pathLength(contours) / period > kMaxDashPeriods) {
            unsupported("a dash pattern too fine to draw as shapes");
            return;
        }
        contours = dashed(contours, twips, phase * scale);
    }
    if (contours.empty()) {
        return;
    }
    // A miter reaches out by up to half the limit in widths; round caps and joins by half one.
    checkReach(contours, line.hairline ? 20 : width * std::max(1.0, state->getMiterLimit()) / 2);

    switch (state->getLineJoin()) {
    case 0:
        // A join beyond the miter limit is bevelled in PDF but cut short in SWF: when any
        // join is beyond it, the whole stroke is bevelled.
        if (sharpestJoin(contours) > state->getMiterLimit()) {
            line.join = LineJoin::Bevel;
        } else {
            line.join = LineJoin::Miter;
            line.miterLimit = std::min(255.0, 2 * std::max(1.0, state->getMiterLimit()));
        }
        break;
    case 1:
        line.join = LineJoin::Round;
        break;
    default:
        line.join = LineJoin::Bevel;
        break;
    }
    // An open contour ending where it started has caps there in PDF, not a join.
    bool anyClosed = false;
    bool openLoop = false;
    for (const Contour& c : contours) {
        anyClosed = anyClosed || c.closed;
        openLoop =
            openLoop || (!c.closed && !c.segments.empty() && c.segments.back().to == c.start);
    }
    line.noClose = openLoop && !anyClosed;

    GfxRGB rgb;
    state->getStrokeRGB(&rgb);
    line.color = rgba(rgb, state->getStrokeOpacity());
    Shape shape;
    shape.lines.push_back(line);
    shape.parts.push_back({std::move(contours), 0, 0, 1});
    drawing_.paint(std::move(shape));
}

void SwfOutputDev::clip(GfxState* state) {
    clipPath(state, FillRule::NonZero);
}

void SwfOutputDev::eoClip(GfxState* state) {
    clipPath(state, FillRule::EvenOdd);
}

void SwfOutputDev::clipPath(GfxState* state, FillRule rule) {
    const auto contours = toTwips(*state->getPath(), state->getCTM());
    if (!contours) {
        unsupported(kFarOff);
        return;
    }
    drawing_.beginClip(fillArea(*contours, rule, 1));
    states_.back().clipLayers = drawing_.openClips();
}

void SwfOutputDev::clipToStrokePath(GfxState*) {
    unsupported("a clip to a stroke's outline");
}

void SwfOutputDev::drawChar(GfxState* state, double x, double y, double, double, double originX,
                            double originY, CharCode code, int, const Unicode* u, int uLen) {
    PlacedGlyph glyph;
    std::string reason;
    switch (glyphs_.place(state, xref_, x, y, originX, originY, code, u, uLen, glyph, reason)) {
    case GlyphPlacer::Outcome::Placed:
        break;
    case GlyphPlacer::Outcome::Nothing:
        return;
    case GlyphPlacer::Outcome::Fallback:
        unsupported(reason);
        return;
    }
    // Render modes: 0 fill, 1 stroke, 2 both, 3 neither; 4 to 7 the same, adding the glyph
    // to the clip. A glyph that is not filled is still there, clear, for players to select.
    const int render = state->getRender();
    const bool filled = (render & 3) == 0 || (render & 3) == 2;
    const bool stroked = (render & 3) == 1 || (render & 3) == 2;
    if (!filled) {
        glyph.color.alpha = 0;
    }
    drawing_.paintGlyph(glyph);
    if (stroked || (render & 4)) {
        std::vector<Contour> outline = glyphs_.contours(state, xref_, glyph);
        std::vector<Contour>& into = stroked ? textStroke_ : textClip_;
        if (stroked && (render & 4)) {
            textClip_.insert(textClip_.end(), outline.begin(), outline.end());
        }
        into.insert(into.end(), std::make_move_iterator(outline.begin()),
                    std::make_move_iterator(outline.end()));
    }
}

void SwfOutputDev::endString(GfxState* state) {
    // The string's glyphs are stroked together, over their fills.
    if (!textStroke_.empty()) {
        strokeContours(state, std::move(textStroke_));
        textStroke_.clear();
    }
}

void SwfOutputDev::endTextObject(GfxState*) {
    // Clipping text clips what follows the text object, until the state is restored.
    if (!textClip_.empty()) {
        drawing_.beginClip(fillArea(textClip_, FillRule::NonZero, 1));
        states_.back().clipLayers = drawing_.openClips();
        textClip_.clear();
    }
}

void SwfOutputDev::showImage(
    GfxState* state, Object* ref, uint32_t variant, bool interpolate,
    const std::function<BitmapTag(uint16_t id, int& width, int& height)>& read) {
    std::optional<BitmapKey> key;
    if (ref && ref->isRef()) {
        key = BitmapKey{ref->getRef().num, ref->getRef().gen, variant};
        if (const auto stored = bitmaps_.find(*key); stored != bitmaps_.end()) {
            placeBitmap(state, stored->second, interpolate);
            return;
        }
    }
    StoredBitmap bitmap;
    bitmap.id = takeIds_(1);
    drawing_.defineBitmap(read(bitmap.id, bitmap.width, bitmap.height));
    if (key) {
        bitmaps_[*key] = bitmap;
        pageBitmaps_.push_back(*key);
    }
    placeBitmap(state, bitmap, interpolate);
}

void SwfOutputDev::placeBitmap(GfxState* state, const StoredBitmap& bitmap, bool interpolate) {
    // Image space's unit square holds the image, its first row at the top (y = 1): pixel
    // (i, j) lies at (i / width, 1 - j / height).
    const double* m = state->getCTM();
    const double w = bitmap.width;
    const double h = bitmap.height;
    Shape shape;
    FillStyle fill;
    fill.kind = FillKind::Bitmap;
    fill.bitmapId = bitmap.id;
    fill.matrix = swfMatrix(m[0] / w, m[1] / w, -m[2] / h, -m[3] / h, m[2] + m[4], m[3] + m[5]);
    // As poppler draws them: image pixels enlarged to 4 stage pixels or more are sharp
    // blocks, unless the PDF asks for them smoothed.
    constexpr double kBlockTwips = 4 * 20;
    fill.smoothed = interpolate || (std::hypot(m[0], m[1]) / w < kBlockTwips &&
                                    std::hypot(m[2], m[3]) / h < kBlockTwips);
    shape.fills.push_back(fill);
    auto corner = [m](double x, double y) {
        return Point{static_cast<int32_t>(std::llround(m[0] * x + m[2] * y + m[4])),
                     static_cast<int32_t>(std::llround(m[1] * x + m[3] * y + m[5]))};
    };
    Contour square;
    square.start = corner(0, 0);
    square.segments = {
        {{}, corner(1, 0), false}, {{}, corner(1, 1), false}, {{}, corner(0, 1), false}};
    square.closed = true;
    shape.parts = fillArea({square}, FillRule::NonZero, 1);
    if (!shape.parts.empty()) {
        drawing_.paint(std::move(shape));
    }
}

void SwfOutputDev::drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                                 bool invert, bool interpolate, bool) {
    if (state->getFillColorSpace()->getMode() == csPattern) {
        unsupported("an image mask filled with a pattern");
        return;
    }
    GfxRGB rgb;
    state->getFillRGB(&rgb);
    const Rgba color = rgba(rgb, state->getFillOpacity());
    const uint32_t variant = uint32_t(color.red) << 24 | uint32_t(color.green) << 16 |
                             uint32_t(color.blue) << 8 | color.alpha;
    showImage(state, ref, variant, interpolate, [&](uint16_t id, int& w, int& h) {
        const ImagePixels pixels = readStencil(str, width, height, invert, color);
        w = pixels.width;
        h = pixels.height;
        return bitmapEncoder_.encode(id, pixels.bitmap(), true);
    });
}

void SwfOutputDev::setSoftMaskFromImageMask(GfxState*, Object*, Stream*, int, int, bool, bool,
                                            double*) {
    unsupported("an image mask filled with a pattern");
}

void SwfOutputDev::unsetSoftMaskFromImageMask(GfxState*, double*) {}

void SwfOutputDev::drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                             bool inlineImg) {
    const double opacity = state->getFillOpacity();
    // The variant tells images drawn at another opacity apart.
    const auto variant = static_cast<uint32_t>(std::lround(opacity * 255));
    showImage(state, ref, variant, interpolate, [&](uint16_t id, int& w, int& h) {
        if (!maskColors && !inlineImg && opacity >= 1) {
            if (auto jpeg = storedJpeg(str, width, height, *colorMap)) {
                w = width;
                h = height;
                return BitmapEncoder::jpeg(id, *jpeg);
            }
        }
        const ImagePixels pixels = readImage(str, width, height, *colorMap, maskColors, opacity);
        w = pixels.width;
        h = pixels.height;
        return bitmapEncoder_.encode(id, pixels.bitmap(), pixels.alpha);
    });
}

void SwfOutputDev::drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                   GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                                   int maskWidth, int maskHeight, bool maskInvert, bool) {
    const double opacity = state->getFillOpacity();
    showImage(state, ref, static_cast<uint32_t>(std::lround(opacity * 255)), interpolate,
              [&](uint16_t id, int& w, int& h) {
                  ImagePixels pixels = readImage(str, width, height, *colorMap, nullptr, opacity);
                  applyMask(pixels, maskStr, maskWidth, maskHeight, maskInvert);
                  w = pixels.width;
                  h = pixels.height;
                  return bitmapEncoder_.encode(id, pixels.bitmap(), true);
              });
}

void SwfOutputDev::drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width,
                                       int height, GfxImageColorMap* colorMap, bool interpolate,
                                       Stream* maskStr, int maskWidth, int maskHeight,
                                       GfxImageColorMap* maskColorMap, bool) {
    const double opacity = state->getFillOpacity();
    showImage(state, ref, static_cast<uint32_t>(std::lround(opacity * 255)), interpolate,
              [&](uint16_t id, int& w, int& h) {
                  ImagePixels pixels = readImage(str, width, height, *colorMap, nullptr, opacity);
                  applySoftMask(pixels, maskStr, maskWidth, maskHeight, *maskColorMap);
                  w = pixels.width;
                  h = pixels.height;
                  return bitmapEncoder_.encode(id, pixels.bitmap(), true);
              });
}

bool SwfOutputDev::tilingPatternFill(GfxState*, Gfx*, Catalog*, GfxTilingPattern*, const double*,
                                     int, int, int, int, double, double) {
    // Drawn cell by cell, a fine pattern would take thousands of shapes.
    unsupported("a tiling pattern");
    return true;
}

bool SwfOutputDev::functionShadedFill(GfxState*, GfxFunctionShading*) {
    unsupported("a function-based shading");
    return true;
}

bool SwfOutputDev::axialShadedFill(GfxState* state, GfxAxialShading* shading, double, double) {
    if (auto shape = axialGradient(*state, *shading)) {
        if (!shape->parts.empty()) {
            drawing_.paint(std::move(*shape));
        }
    } else {
        unsupported("an axial shading of no length");
    }
    return true;
}

bool SwfOutputDev::radialShadedFill(GfxState* state, GfxRadialShading* shading, double, double) {
    if (auto shape = radialGradient(*state, *shading)) {
        if (!shape->parts.empty()) {
            drawing_.paint(std::move(*shape));
        }
    } else {
        unsupported("a radial shading between circles SWF cannot show");
    }
    return true;
}

bool SwfOutputDev::gouraudTriangleShadedFill(GfxState*, GfxGouraudTriangleShading*) {
    unsupported("a triangle mesh shading");
    return true;
}

bool SwfOutputDev::patchMeshShadedFill(GfxState*, GfxPatchMeshShading*) {
    unsupported("a patch mesh shading");
    return true;
}

void SwfOutputDev::updateBlendMode(GfxState* state) {
    if (state->getBlendMode() != gfxBlendNormal) {
        unsupported("a blend mode");
    }
}

bool SwfOutputDev::checkTransparencyGroup(GfxState* state, bool knockout) {
    // A group drawn as its contents gives the same page unless something is applied to the
    // group as a whole.
    return knockout || state->getFillOpacity() < 1 || state->getBlendMode() != gfxBlendNormal;
}

void SwfOutputDev::beginTransparencyGroup(GfxState*, const double*, GfxColorSpace*, bool, bool,
                                          bool) {
    unsupported("a transparency group");
}

void SwfOutputDev::setSoftMask(GfxState*, const double*, bool, Function*, GfxColor*) {
    unsupported("a soft mask");
}

void SwfOutputDev::unsupported(const std::string& reason) {
    if (std::find(reasons_.begin(), reasons_.end(), reason) == reasons_.end()) {
        reasons_.push_back(reason);
    }
}

} // namespace pdf2swf
