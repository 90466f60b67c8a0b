#include "path_conversion.h"

#include <GfxState.h>
#include <cmath>

namespace pdf2swf {

namespace {

// Edges carry differences of coordinates in at most 32 bits; staying within 2^29 twips
// (a quarter of a kilometre of stage pixels) keeps every difference and halving exact.
constexpr double kReach = 536870912.0;

struct DPoint {
    double x = 0;
    double y = 0;
};

DPoint mid(DPoint a, DPoint b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

Point rounded(DPoint p) {
    return {static_cast<int32_t>(std::llround(p.x)), static_cast<int32_t>(std::llround(p.y))};
}

// The quadratic with control (3 (p1 + p2) - p0 - p3) / 4 strays from the cubic by at
// most sqrt(3) / 36 |p3 - 3 p2 + 3 p1 - p0|; halve the cubic until that is small enough.
void addCubic(std::vector<Segment>& out, DPoint p0, DPoint p1, DPoint p2, DPoint p3, int depth) {
    const double dx = p3.x - 3 * p2.x + 3 * p1.x - p0.x;
    const double dy = p3.y - 3 * p2.y + 3 * p1.y - p0.y;
    if (depth >= 16 || std::sqrt(3.0) / 36 * std::hypot(dx, dy) <= kCurveTolerance) {
        const DPoint control{(3 * (p1.x + p2.x) - p0.x - p3.x) / 4,
                             (3 * (p1.y + p2.y) - p0.y - p3.y) / 4};
        out.push_back({rounded(control), rounded(p3), true});
        return;
    }
    const DPoint a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3);
    const DPoint ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
    addCubic(out, p0, a, ab, m, depth + 1);
    addCubic(out, m, bc, c, p3, depth + 1);
}

} // namespace

std::optional<std::vector<Contour>> toTwips(const GfxPath& path, const double* ctm) {
    auto transform = [ctm](double x, double y) {
        return DPoint{ctm[0] * x + ctm[2] * y + ctm[4], ctm[1] * x + ctm[3] * y + ctm[5]};
    };
    std::vector<Contour> contours;
    for (int i = 0; i < path.getNumSubpaths(); ++i) {
        const GfxSubpath& sub = *path.getSubpath(i);
        if (sub.getNumPoints() < 2) {
            continue;
        }
        for (int j = 0; j < sub.getNumPoints(); ++j) {
            const DPoint p = transform(sub.getX(j), sub.getY(j));
            if (!(std::abs(p.x) <= kReach && std::abs(p.y) <= kReach)) {
                return std::nullopt;
            }
        }
        Contour contour;
        DPoint at = transform(sub.getX(0), sub.getY(0));
        contour.start = rounded(at);
        for (int j = 1; j < sub.getNumPoints();) {
            if (sub.getCurve(j) && j + 2 < sub.getNumPoints()) {
                const DPoint p1 = transform(sub.getX(j), sub.getY(j));
                const DPoint p2 = transform(sub.getX(j + 1), sub.getY(j + 1));
                const DPoint p3 = transform(sub.getX(j + 2), sub.getY(j + 2));
                addCubic(contour.segments, at, p1, p2, p3, 0);
                at = p3;
                j += 3;
            } else {
                at = transform(sub.getX(j), sub.getY(j));
                contour.segments.push_back({{}, rounded(at), false});
                ++j;
            }
        }
        contour.closed = sub.isClosed();
        contours.push_back(std::move(contour));
    }
    return contours;
}

} // namespace pdf2swf
