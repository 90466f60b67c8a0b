/*
 * Converts PDF paths into the writer's integer twip contours. devicePath maps each subpath through
 * the CTM into floating device points, keeping cubics as cubics. toTwips then replaces every cubic
 * with quadratics within kCurveTolerance and rounds the points. cutToWindow does the same after
 * dropping contours with non-finite points, splitting curves at the window's edges and clipping
 * the result against the four sides one after another, each step taking the previous one's output.
 */
#include "path_conversion.h"

#include <GfxState.h>
#include <algorithm>
#include <cmath>

namespace pdf2swf {

namespace {

// Curves crossing a window's edge are halved until this flat, then taken as straight.
constexpr double kCutFlatness = 0.25;
// Sixty halvings bound the recursion for curves that keep touching the window's edge.
constexpr int kMaxCutSplits = 60;

DevicePoint mid(DevicePoint a, DevicePoint b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// llround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
Point rounded(DevicePoint p) {
    return {static_cast<int32_t>(std::llround(p.x)), static_cast<int32_t>(std::llround(p.y))};
}

// The quadratic with control (3 (p1 + p2) - p0 - p3) / 4 strays from the cubic by at
// most sqrt(3) / 36 |p3 - 3 p2 + 3 p1 - p0|; halve the cubic until that is small enough.
void addCubic(std::vector<Segment>& out, DevicePoint p0, DevicePoint p1, DevicePoint p2,
              DevicePoint p3, int depth) {
    // The cubic's third difference; it is zero for a straight cubic with evenly spaced points such
    // as (0,0), (1,0), (2,0), (3,0), which then becomes one quadratic with control (1.5, 0).
    const double dx = p3.x - 3 * p2.x + 3 * p1.x - p0.x;
    const double dy = p3.y - 3 * p2.y + 3 * p1.y - p0.y;
    // The depth cap limits one cubic to at most 2^16 quadratics whatever its size.
    if (depth >= 16 || std::sqrt(3.0) / 36 * std::hypot(dx, dy) <= kCurveTolerance) {
        const DevicePoint control{(3 * (p1.x + p2.x) - p0.x - p3.x) / 4,
                                  (3 * (p1.y + p2.y) - p0.y - p3.y) / 4};
        out.push_back({rounded(control), rounded(p3), true});
        return;
    }
    // De Casteljau at t = 1/2: m lies on the curve, and each half has its own control points.
    const DevicePoint a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3);
    const DevicePoint ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
    addCubic(out, p0, a, ab, m, depth + 1);
    addCubic(out, m, bc, c, p3, depth + 1);
}

Contour contourOf(DevicePoint start, const std::vector<DeviceSegment>& segments, bool closed) {
    Contour contour;
    contour.start = rounded(start);
    // The unrounded end point is carried on, so rounding does not add up along the contour.
    DevicePoint at = start;
    for (const DeviceSegment& s : segments) {
        if (s.curved) {
            addCubic(contour.segments, at, s.c1, s.c2, s.to, 0);
        } else {
            contour.segments.push_back({{}, rounded(s.to), false});
        }
        at = s.to;
    }
    contour.closed = closed;
    return contour;
}

// The control points' box holds the whole curve, since a Bézier lies inside their convex hull.
DeviceBox hull(DevicePoint p0, const DeviceSegment& s) {
    DeviceBox box;
    for (DevicePoint p : {p0, s.c1, s.c2, s.to}) {
        box.add(p);
    }
    return box;
}

bool insideBox(const DeviceBox& inner, const DeviceBox& outer) {
    return inner.xMin >= outer.xMin && inner.xMax <= outer.xMax && inner.yMin >= outer.yMin &&
           inner.yMax <= outer.yMax;
}

// Segments whose curves lie wholly inside the window, and straight ones: a curve wholly
// outside it becomes its chord (its hull, and so the region between them, misses the
// window); one crossing its edge is halved until each piece is inside, outside or flat.
void splitAtWindow(std::vector<DeviceSegment>& out, DevicePoint p0, const DeviceSegment& s,
                   const DeviceBox& window, int depth) {
    const DeviceBox box = hull(p0, s);
    // Straight segments pass unchanged: the half-plane steps cut them exactly.
    if (!s.curved || insideBox(box, window)) {
        out.push_back(s);
        return;
    }
    const double chord = std::hypot(s.to.x - p0.x, s.to.y - p0.y);
    // Distance of a control point from the chord's line, or from p0 when the chord has zero
    // length.
    auto away = [&](DevicePoint c) {
        const double cross = (s.to.x - p0.x) * (c.y - p0.y) - (s.to.y - p0.y) * (c.x - p0.x);
        return chord > 0 ? std::abs(cross) / chord : std::hypot(c.x - p0.x, c.y - p0.y);
    };
    if (!box.meets(window) || depth >= kMaxCutSplits ||
        std::max(away(s.c1), away(s.c2)) <= kCutFlatness) {
        // The chord stands in for the curve when it misses the window, when splitting has gone
        // deep enough, or when it is flat within a quarter unit.
        out.push_back({{}, {}, s.to, false});
        return;
    }
    const DevicePoint a = mid(p0, s.c1), b = mid(s.c1, s.c2), c = mid(s.c2, s.to);
    const DevicePoint ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
    splitAtWindow(out, p0, {a, ab, m, true}, window, depth + 1);
    splitAtWindow(out, m, {bc, c, s.to, true}, window, depth + 1);
}

// One step of Sutherland-Hodgman: the contour cut to the half plane where `inside` holds,
// `cross` giving where an edge meets its border. Curves lie wholly inside by now.
template <typename Inside, typename Cross>
void cutToHalfPlane(DevicePoint& start, std::vector<DeviceSegment>& segments, bool closed,
                    Inside inside, Cross cross) {
    // from[i] is where edges[i] starts.
    std::vector<DevicePoint> from;
    from.reserve(segments.size() + 1);
    DevicePoint at = start;
    for (const DeviceSegment& s : segments) {
        from.push_back(at);
        at = s.to;
    }
    std::vector<DeviceSegment> edges = segments;
    // A closed contour whose last point differs from its start gets its closing edge made
    // explicit, so that edge is cut too.
    if (closed && (at.x != start.x || at.y != start.y)) {
        from.push_back(at);
        edges.push_back({{}, {}, start, false});
    }
    std::vector<DeviceSegment> out;
    // When the start lies outside, the first point emitted becomes the new start instead of a
    // segment.
    bool started = inside(start);
    DevicePoint first = start;
    auto emit = [&](const DeviceSegment& s) {
        if (!started) {
            first = s.to;
            started = true;
        } else {
            out.push_back(s);
        }
    };
    for (size_t i = 0; i < edges.size(); ++i) {
        const DevicePoint p = from[i];
        const DeviceSegment& e = edges[i];
        const bool pIn = inside(p), qIn = inside(e.to);
        // Inside to inside keeps the edge; leaving emits the crossing; entering emits the crossing
        // and the end; outside to outside emits nothing.
        if (pIn && qIn) {
            emit(e);
        } else if (pIn) {
            emit({{}, {}, cross(p, e.to), false});
        } else if (qIn) {
            emit({{}, {}, cross(p, e.to), false});
            emit({{}, {}, e.to, false});
        }
    }
    start = first;
    // Nothing emitted means no part of the contour lies in the half plane.
    segments = started ? std::move(out) : std::vector<DeviceSegment>{};
}

} // namespace

void DeviceBox::add(DevicePoint p) {
    xMin = std::min(xMin, p.x);
    yMin = std::min(yMin, p.y);
    xMax = std::max(xMax, p.x);
    yMax = std::max(yMax, p.y);
}

// An empty box stays empty, so a margin cannot turn it into a real box.
DeviceBox DeviceBox::grown(double margin) const {
    return empty() ? *this : DeviceBox{xMin - margin, yMin - margin, xMax + margin, yMax + margin};
}

bool DeviceBox::meets(const DeviceBox& other) const {
    return !empty() && !other.empty() && xMin <= other.xMax && other.xMin <= xMax &&
           yMin <= other.yMax && other.yMin <= yMax;
}

// An empty box counts as within any reach.
bool DeviceBox::within(double reach) const {
    return empty() || (std::abs(xMin) <= reach && std::abs(xMax) <= reach &&
                       std::abs(yMin) <= reach && std::abs(yMax) <= reach);
}

DevicePath devicePath(const GfxPath& path, const double* ctm) {
    auto transform = [ctm](double x, double y) {
        return DevicePoint{ctm[0] * x + ctm[2] * y + ctm[4], ctm[1] * x + ctm[3] * y + ctm[5]};
    };
    DevicePath contours;
    for (int i = 0; i < path.getNumSubpaths(); ++i) {
        const GfxSubpath& sub = *path.getSubpath(i);
        // A subpath of a single point has no segment to draw.
        if (sub.getNumPoints() < 2) {
            continue;
        }
        DeviceContour contour;
        contour.start = transform(sub.getX(0), sub.getY(0));
        for (int j = 1; j < sub.getNumPoints();) {
            // A curve needs three points; with fewer left, the point is taken as the end of a
            // line.
            if (sub.getCurve(j) && j + 2 < sub.getNumPoints()) {
                contour.segments.push_back({transform(sub.getX(j), sub.getY(j)),
                                            transform(sub.getX(j + 1), sub.getY(j + 1)),
                                            transform(sub.getX(j + 2), sub.getY(j + 2)), true});
                j += 3;
            } else {
                contour.segments.push_back({{}, {}, transform(sub.getX(j), sub.getY(j)), false});
                ++j;
            }
        }
        contour.closed = sub.isClosed();
        contours.push_back(std::move(contour));
    }
    return contours;
}

// Control points are included, so the box holds the curve but may be larger than it.
DeviceBox boxOf(const DevicePath& path) {
    DeviceBox box;
    for (const DeviceContour& c : path) {
        box.add(c.start);
        for (const DeviceSegment& s : c.segments) {
            if (s.curved) {
                box.add(s.c1);
                box.add(s.c2);
            }
            box.add(s.to);
        }
    }
    return box;
}

std::vector<Contour> toTwips(const DevicePath& path) {
    std::vector<Contour> contours;
    contours.reserve(path.size());
    for (const DeviceContour& c : path) {
        contours.push_back(contourOf(c.start, c.segments, c.closed));
    }
    return contours;
}

std::vector<Contour> cutToWindow(const DevicePath& path, const DeviceBox& window) {
    std::vector<Contour> contours;
    for (const DeviceContour& c : path) {
        if (!std::isfinite(c.start.x) || !std::isfinite(c.start.y)) {
            continue;
        }
        std::vector<DeviceSegment> segments;
        DevicePoint at = c.start;
        bool finite = true;
        for (const DeviceSegment& s : c.segments) {
            // The sum of the control coordinates is not finite when any of them is NaN or
            // infinite.
            finite = finite && std::isfinite(s.to.x) && std::isfinite(s.to.y) &&
                     (!s.curved || (std::isfinite(s.c1.x + s.c1.y + s.c2.x + s.c2.y)));
            if (!finite) {
                break;
            }
            splitAtWindow(segments, at, s, window, 0);
            at = s.to;
        }
        if (!finite) {
            continue;
        }
        DevicePoint start = c.start;
        const double left = window.xMin, right = window.xMax;
        const double top = window.yMin, bottom = window.yMax;
        auto along = [](DevicePoint p, DevicePoint q, double t) {
            return DevicePoint{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
        };
        cutToHalfPlane(
            start, segments, c.closed, [left](DevicePoint p) { return p.x >= left; },
            [&](DevicePoint p, DevicePoint q) {
                // Only called when p and q lie on opposite sides, so q.x - p.x is not zero. With p
                // (-10, 0), q (10, 20) and left 0, t is 0.5 and r is (0, 10); x is set exactly to
                // keep the point on the border.
                DevicePoint r = along(p, q, (left - p.x) / (q.x - p.x));
                r.x = left;
                return r;
            });
        cutToHalfPlane(
            start, segments, c.closed, [right](DevicePoint p) { return p.x <= right; },
            [&](DevicePoint p, DevicePoint q) {
                DevicePoint r = along(p, q, (right - p.x) / (q.x - p.x));
                r.x = right;
                return r;
            });
        cutToHalfPlane(
            start, segments, c.closed, [top](DevicePoint p) { return p.y >= top; },
            [&](DevicePoint p, DevicePoint q) {
                DevicePoint r = along(p, q, (top - p.y) / (q.y - p.y));
                r.y = top;
                return r;
            });
        cutToHalfPlane(
            start, segments, c.closed, [bottom](DevicePoint p) { return p.y <= bottom; },
            [&](DevicePoint p, DevicePoint q) {
                DevicePoint r = along(p, q, (bottom - p.y) / (q.y - p.y));
                r.y = bottom;
                return r;
            });
        // A contour wholly outside the window leaves nothing and is dropped.
        if (!segments.empty()) {
            contours.push_back(contourOf(start, segments, c.closed));
        }
    }
    return contours;
}

} // namespace pdf2swf
