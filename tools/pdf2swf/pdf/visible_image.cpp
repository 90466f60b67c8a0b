#include "visible_image.h"

#include "bitmap_limits.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace pdf2swf {

namespace {

// A pixel repeated to at most this many twips a side keeps its fill's matrix well within
// what the field holds.
constexpr double kRepeatedPixelTwips = 8192;

// The rectangle [u0, u1] x [v0, v1] of image space's unit square.
struct UnitRect {
    double u0 = 1, v0 = 1, u1 = 0, v1 = 0;
    bool empty() const { return !(u0 < u1 && v0 < v1); }
};

ImagePlace placeOf(const ImagePlace& m, const UnitRect& r) {
    const double du = r.u1 - r.u0;
    const double dv = r.v1 - r.v0;
    return {m[0] * du,
            m[1] * du,
            m[2] * dv,
            m[3] * dv,
            m[0] * r.u0 + m[2] * r.v0 + m[4],
            m[1] * r.u0 + m[3] * r.v0 + m[5]};
}

// `r` of the image sampled at `size`, each output pixel taking the pixel under its centre.
ImagePixels sample(const ImagePixels& image, const UnitRect& r, ImageSize size) {
    ImagePixels out;
    out.width = size.width;
    out.height = size.height;
    out.alpha = image.alpha;
    out.data.resize(size_t(size.width) * size_t(size.height) * 4);
    auto source = [](double at, int count) {
        return std::clamp(static_cast<int>(std::floor(at * count)), 0, count - 1);
    };
    std::vector<int> columns(size_t(size.width));
    for (int i = 0; i < size.width; ++i) {
        columns[size_t(i)] = source(r.u0 + (i + 0.5) / size.width * (r.u1 - r.u0), image.width);
    }
    for (int j = 0; j < size.height; ++j) {
        // Rows run from the top, where v = 1.
        const double v = r.v1 - (j + 0.5) / size.height * (r.v1 - r.v0);
        const int row = source(1 - v, image.height);
        const uint8_t* in = image.data.data() + size_t(row) * size_t(image.width) * 4;
        uint8_t* to = out.data.data() + size_t(j) * size_t(size.width) * 4;
        for (int i = 0; i < size.width; ++i) {
            std::memcpy(to + size_t(i) * 4, in + size_t(columns[size_t(i)]) * 4, 4);
        }
    }
    return out;
}

bool withinBitmapLimits(double width, double height) {
    return width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           width * height <= double(kMaxBitmapPixels);
}

} // namespace

std::optional<VisibleImage> visiblePart(const ImagePixels& image, const ImagePlace& place,
                                        const DeviceBox& window, double pixelsPerTwip,
                                        const BitmapFits& fits) {
    const auto [a, b, c, d, e, f] = place;
    const double det = a * d - b * c;
    if (!std::isfinite(det) || det == 0 || image.width < 1 || image.height < 1) {
        return std::nullopt;
    }
    // The window's corners in image space: the box they span holds what shows.
    UnitRect shown;
    for (const double x : {window.xMin, window.xMax}) {
        for (const double y : {window.yMin, window.yMax}) {
            const double u = (d * (x - e) - c * (y - f)) / det;
            const double v = (a * (y - f) - b * (x - e)) / det;
            shown = {std::min(shown.u0, u), std::min(shown.v0, v), std::max(shown.u1, u),
                     std::max(shown.v1, v)};
        }
    }
    shown = {std::max(shown.u0, 0.0), std::max(shown.v0, 0.0), std::min(shown.u1, 1.0),
             std::min(shown.v1, 1.0)};
    if (shown.empty()) {
        return std::nullopt;
    }

    // The whole pixels that show keep their edges where the page has them.
    const double w = image.width;
    const double h = image.height;
    const UnitRect whole{std::floor(shown.u0 * w) / w, std::floor(shown.v0 * h) / h,
                         std::ceil(shown.u1 * w) / w, std::ceil(shown.v1 * h) / h};
    const double repeatX = std::max(1.0, std::ceil(std::hypot(a, b) / w / kRepeatedPixelTwips));
    const double repeatY = std::max(1.0, std::ceil(std::hypot(c, d) / h / kRepeatedPixelTwips));
    const double wholeWidth = std::round((whole.u1 - whole.u0) * w) * repeatX;
    const double wholeHeight = std::round((whole.v1 - whole.v0) * h) * repeatY;
    if (withinBitmapLimits(wholeWidth, wholeHeight)) {
        const ImageSize size{int(wholeWidth), int(wholeHeight)};
        const ImagePlace wholePlace = placeOf(place, whole);
        if (fits(wholePlace, size)) {
            return VisibleImage{sample(image, whole, size), wholePlace};
        }
    }

    const ImagePlace shownPlace = placeOf(place, shown);
    const ImageSize size =
        readSize({INT_MAX, INT_MAX}, std::hypot(shownPlace[0], shownPlace[1]) * pixelsPerTwip,
                 std::hypot(shownPlace[2], shownPlace[3]) * pixelsPerTwip);
    return VisibleImage{sample(image, shown, size), shownPlace};
}

} // namespace pdf2swf
