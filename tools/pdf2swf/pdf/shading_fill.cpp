#include "shading_fill.h"

#include "fill_area.h"
#include "path_conversion.h"
#include "shape_styles.h"

#include <GfxState.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>

namespace pdf2swf {

namespace {

// Half the side of a gradient's own square.
constexpr double kGradientHalf = 16384;
// Stops are added until linear steps between them stray from the shading by at most this
// much in any channel (of 255).
constexpr int kColorTolerance = 1;
// Quadratic arcs per circle: within a hundredth of a twip for a page-sized circle.
constexpr int kCircleArcs = 32;

struct Vec {
    double x = 0;
    double y = 0;
};

Point toPoint(Vec v) {
    return {static_cast<int32_t>(std::llround(v.x)), static_cast<int32_t>(std::llround(v.y))};
}

// Maps the shading's space to device twips.
struct Ctm {
    const double* m;
    Vec apply(Vec p) const {
        return {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
    }
    Vec linear(Vec v) const { return {m[0] * v.x + m[2] * v.y, m[1] * v.x + m[3] * v.y}; }
    std::optional<Vec> inverse(Vec p) const {
        const double det = m[0] * m[3] - m[1] * m[2];
        if (std::abs(det) < 1e-12) {
            return std::nullopt;
        }
        const double x = p.x - m[4], y = p.y - m[5];
        return Vec{(m[3] * x - m[2] * y) / det, (m[0] * y - m[1] * x) / det};
    }
};

Rgba colorAt(GfxUnivariateShading& shading, double s, double opacity) {
    const double t = shading.getDomain0() + s * (shading.getDomain1() - shading.getDomain0());
    GfxColor color;
    shading.getColor(t, &color);
    GfxRGB rgb;
    shading.getColorSpace()->getRGB(&color, &rgb);
    return {colToByte(rgb.r), colToByte(rgb.g), colToByte(rgb.b),
            static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255))};
}

// Stops from ratio `from` to 255, where ratio r shows the shading at s = (r - from) /
// (255 - from): its colour at every ratio, reduced to the fewest stops that keep linear
// steps within kColorTolerance, at most kMaxGradientStops, adding the worst point first.
std::vector<GradientStop> sampleStops(const std::function<Rgba(double)>& colorAt, int from) {
    std::vector<Rgba> colors;
    for (int r = from; r <= 255; ++r) {
        colors.push_back(colorAt(from == 255 ? 0 : double(r - from) / (255 - from)));
    }
    std::vector<size_t> chosen = {0, colors.size() - 1};
    auto error = [&](size_t i, size_t a, size_t b) {
        const double f = b == a ? 0 : double(i - a) / double(b - a);
        auto channel = [&](uint8_t Rgba::*c) {
            return std::abs(colors[a].*c + f * (colors[b].*c - colors[a].*c) - colors[i].*c);
        };
        return std::max({channel(&Rgba::red), channel(&Rgba::green), channel(&Rgba::blue)});
    };
    while (chosen.size() < kMaxGradientStops) {
        double worst = kColorTolerance;
        size_t at = 0;
        for (size_t k = 0; k + 1 < chosen.size(); ++k) {
            for (size_t i = chosen[k] + 1; i < chosen[k + 1]; ++i) {
                if (const double e = error(i, chosen[k], chosen[k + 1]); e > worst) {
                    worst = e;
                    at = i;
                }
            }
        }
        if (at == 0) {
            break;
        }
        chosen.insert(std::upper_bound(chosen.begin(), chosen.end(), at), at);
    }
    std::vector<GradientStop> stops;
    for (size_t i : chosen) {
        if (stops.empty() || stops.back().ratio != from + i) {
            stops.push_back({static_cast<uint8_t>(from + i), colors[i]});
        }
    }
    return stops;
}

// The clip's box in the shading's space, as its corners.
std::optional<std::array<Vec, 4>> clipCorners(GfxState& state, const Ctm& ctm) {
    double xMin, yMin, xMax, yMax;
    state.getClipBBox(&xMin, &yMin, &xMax, &yMax);
    std::array<Vec, 4> corners;
    const Vec device[4] = {{xMin, yMin}, {xMax, yMin}, {xMax, yMax}, {xMin, yMax}};
    for (int i = 0; i < 4; ++i) {
        const auto p = ctm.inverse(device[i]);
        if (!p) {
            return std::nullopt;
        }
        corners[size_t(i)] = *p;
    }
    return corners;
}

Contour polygon(const Ctm& ctm, std::initializer_list<Vec> points) {
    Contour c;
    c.start = toPoint(ctm.apply(*points.begin()));
    for (auto p = points.begin() + 1; p != points.end(); ++p) {
        c.segments.push_back({{}, toPoint(ctm.apply(*p)), false});
    }
    c.closed = true;
    return c;
}

// A circle in the shading's space as quadratic arcs in device twips.
Contour circle(const Ctm& ctm, Vec centre, double radius) {
    const double step = 2 * std::numbers::pi / kCircleArcs;
    const double reach = radius / std::cos(step / 2);
    Contour c;
    c.start = toPoint(ctm.apply({centre.x + radius, centre.y}));
    for (int i = 0; i < kCircleArcs; ++i) {
        const double mid = (i + 0.5) * step, end = (i + 1) * step;
        c.segments.push_back({toPoint(ctm.apply({centre.x + reach * std::cos(mid),
                                                 centre.y + reach * std::sin(mid)})),
                              toPoint(ctm.apply({centre.x + radius * std::cos(end),
                                                 centre.y + radius * std::sin(end)})),
                              true});
    }
    c.closed = true;
    return c;
}

// The gradient's own space mapped onto the shading's: x along `xAxis`, y along `yAxis`,
// each per 16384 units, from `origin`. Nothing when the matrix's fields cannot hold it.
std::optional<SwfMatrix> gradientMatrix(const Ctm& ctm, Vec origin, Vec xAxis, Vec yAxis) {
    const Vec x = ctm.linear(xAxis), y = ctm.linear(yAxis), o = ctm.apply(origin);
    return fittingMatrix(x.x / kGradientHalf, x.y / kGradientHalf, y.x / kGradientHalf,
                         y.y / kGradientHalf, o.x, o.y);
}

// Whether every point lies within the movie's reach once on the page.
bool reachable(const Ctm& ctm, std::initializer_list<Vec> points) {
    DeviceBox box;
    for (Vec p : points) {
        const Vec d = ctm.apply(p);
        box.add({d.x, d.y});
    }
    return box.within(kStageReach);
}

std::optional<Shape> filled(std::vector<Contour> area, FillRule rule, FillStyle fill) {
    Shape shape;
    shape.parts = fillArea(area, rule, 1);
    shape.fills.push_back(std::move(fill));
    return shape;
}

} // namespace

std::optional<Shape> axialGradient(GfxState& state, GfxAxialShading& shading) {
    const Ctm ctm{state.getCTM()};
    double x0, y0, x1, y1;
    shading.getCoords(&x0, &y0, &x1, &y1);
    const Vec axis{x1 - x0, y1 - y0};
    const double length2 = axis.x * axis.x + axis.y * axis.y;
    const auto corners = clipCorners(state, ctm);
    if (length2 < 1e-12 || !corners) {
        return std::nullopt;
    }
    // The clip's box along the axis (t, 0 at the start and 1 at the end) and across it.
    const Vec across{-axis.y, axis.x};
    double tLo = 1e300, tHi = -1e300, sLo = 1e300, sHi = -1e300;
    for (Vec p : *corners) {
        const Vec d{p.x - x0, p.y - y0};
        const double t = (d.x * axis.x + d.y * axis.y) / length2;
        const double s = (d.x * across.x + d.y * across.y) / length2;
        tLo = std::min(tLo, t), tHi = std::max(tHi, t), sLo = std::min(sLo, s),
        sHi = std::max(sHi, s);
    }
    const double from = shading.getExtend0() ? tLo : std::max(tLo, 0.0);
    const double to = shading.getExtend1() ? tHi : std::min(tHi, 1.0);
    if (!(from < to)) {
        return Shape{};
    }
    auto at = [&](double t, double s) {
        return Vec{x0 + t * axis.x + s * across.x, y0 + t * axis.y + s * across.y};
    };
    FillStyle fill;
    fill.kind = FillKind::LinearGradient;
    fill.stops =
        sampleStops([&](double s) { return colorAt(shading, s, state.getFillOpacity()); }, 0);
    const auto matrix =
        gradientMatrix(ctm, at(0.5, 0), {axis.x / 2, axis.y / 2}, {across.x / 2, across.y / 2});
    if (!matrix || !reachable(ctm, {at(from, sLo), at(to, sLo), at(to, sHi), at(from, sHi)})) {
        return std::nullopt;
    }
    fill.matrix = *matrix;
    return filled({polygon(ctm, {at(from, sLo), at(to, sLo), at(to, sHi), at(from, sHi)})},
                  FillRule::NonZero, std::move(fill));
}

std::optional<Shape> radialGradient(GfxState& state, GfxRadialShading& shading) {
    const Ctm ctm{state.getCTM()};
    double x0, y0, r0, x1, y1, r1;
    shading.getCoords(&x0, &y0, &r0, &x1, &y1, &r1);
    const auto corners = clipCorners(state, ctm);
    if (!corners || r1 <= 0) {
        return std::nullopt;
    }
    // Circles of negative radius are not drawn: the shading shows from the circle of radius
    // 0 on, at s0 along it, where a first circle there would start it.
    double s0 = 0;
    if (r0 < 0) {
        s0 = -r0 / (r1 - r0);
        x0 += s0 * (x1 - x0);
        y0 += s0 * (y1 - y0);
        r0 = 0;
    }
    const double offset = std::hypot(x0 - x1, y0 - y1);
    const bool concentric = offset <= 1e-6 * r1 && r0 < r1;
    // A focal point at 0.99 of the radius and beyond shows badly in players.
    const bool focal = r0 == 0 && offset < 0.99 * r1;
    if (!concentric && !focal) {
        return std::nullopt;
    }
    const double opacity = state.getFillOpacity();
    FillStyle fill;
    const Vec centre{x1, y1};
    Vec xAxis{r1, 0};
    int from = 0;
    if (concentric) {
        fill.kind = FillKind::RadialGradient;
        from = static_cast<int>(std::lround(255 * r0 / r1));
    } else {
        fill.kind = offset > 0 ? FillKind::FocalGradient : FillKind::RadialGradient;
        fill.focalPoint = offset / r1;
        if (offset > 0) {
            xAxis = {(x0 - x1) / offset * r1, (y0 - y1) / offset * r1};
        }
    }
    fill.stops =
        sampleStops([&](double s) { return colorAt(shading, s0 + s * (1 - s0), opacity); }, from);
    const auto matrix = gradientMatrix(ctm, centre, xAxis, {-xAxis.y, xAxis.x});
    // A circle's arcs lie within the square about it, a little grown.
    const double out = r1 * 1.01;
    const auto& c = *corners;
    if (!matrix || !reachable(ctm, {c[0], c[1], c[2], c[3]}) ||
        !reachable(ctm, {{x1 - out, y1 - out},
                         {x1 + out, y1 - out},
                         {x1 + out, y1 + out},
                         {x1 - out, y1 + out}})) {
        return std::nullopt;
    }
    fill.matrix = *matrix;

    std::vector<Contour> area;
    if (shading.getExtend1()) {
        area.push_back(polygon(ctm, {c[0], c[1], c[2], c[3]}));
    } else {
        area.push_back(circle(ctm, centre, r1));
    }
    if (concentric && r0 > 0 && !shading.getExtend0()) {
        area.push_back(circle(ctm, centre, r0));
    }
    return filled(std::move(area), FillRule::EvenOdd, std::move(fill));
}

} // namespace pdf2swf
