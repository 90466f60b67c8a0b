/*
 * Turns a fill's contours into shape parts whose edges carry the fill on the inside side only.
 * Each contour is first flattened into a polygon against the edge budget, and polygons with fewer
 * than three corners drop out. If no two polygon edges meet, apart from neighbours at a shared
 * corner, the original curved contours are kept. Otherwise the polygons go through a Clipper union
 * under the fill rule, and its straight contours replace them. Each contour's inside is then found
 * from winding numbers just left and right of its longest edge, and contours inside on both sides
 * or neither are dropped. One Work budget is shared by the crossing test and every winding test.
 */
#include "fill_area.h"

#include <algorithm>
#include <clipper.hpp>
#include <cmath>
#include <optional>

namespace pdf2swf {

namespace {

// Flattening tolerance in twips, for the crossing test and for Clipper's input.
constexpr double kFlatness = 0.25;
// Clipper works in integers: quarter twips keep the flattened points' precision.
constexpr double kClipperScale = 4;

// A point in twips held as doubles, so flattened curve points keep their fractions until they are
// scaled and rounded for Clipper.
struct DPoint {
    double x = 0;
    double y = 0;
};
using Polygon = std::vector<DPoint>;

// Skips a point equal to the last one, so flattening never produces a zero-length edge.
void addPoint(Polygon& polygon, DPoint p) {
    if (polygon.empty() || polygon.back().x != p.x || polygon.back().y != p.y) {
        polygon.push_back(p);
    }
}

// The contour as a polygon, unless that takes more than `edgesLeft` edges, which it lessens.
std::optional<Polygon> flatten(const Contour& contour, size_t& edgesLeft) {
    Polygon polygon;
    DPoint at{double(contour.start.x), double(contour.start.y)};
    addPoint(polygon, at);
    for (const Segment& s : contour.segments) {
        const DPoint to{double(s.to.x), double(s.to.y)};
        int steps = 1;
        DPoint c{};
        if (s.curved) {
            c = {double(s.control.x), double(s.control.y)};
            // A quadratic's chords of n equal steps stray by |p0 - 2c + p1| / (8 n^2).
            const double bend = std::hypot(at.x - 2 * c.x + to.x, at.y - 2 * c.y + to.y);
            // Example: from (0,0) through control (0,100) to (100,0), bend is hypot(100, -200) ≈
            // 223.6, and sqrt(223.6 / 2) ≈ 10.6 rounds up to 11 chords. A control on the straight
            // line gives bend 0 and one chord, and no curve gets more than 1000.
            steps = std::clamp(int(std::ceil(std::sqrt(bend / (8 * kFlatness)))), 1, 1000);
        }
        // Each chord counts as one edge against the budget, and running out abandons the whole
        // fill.
        if (size_t(steps) > edgesLeft) {
            return std::nullopt;
        }
        edgesLeft -= size_t(steps);
        // Inner points at t = i/steps on the quadratic's Bernstein form; the end point is added
        // exactly below, so rounding never moves a segment's end.
        for (int i = 1; i < steps; ++i) {
            const double t = double(i) / steps, u = 1 - t;
            addPoint(polygon, {u * u * at.x + 2 * u * t * c.x + t * t * to.x,
                               u * u * at.y + 2 * u * t * c.y + t * t * to.y});
        }
        addPoint(polygon, to);
        at = to;
    }
    // A closed contour ends where it starts. Dropping the repeated start lets every edge be read
    // as point i to point (i+1) mod size, which all later loops rely on.
    if (polygon.size() > 1 && polygon.back().x == polygon.front().x &&
        polygon.back().y == polygon.front().y) {
        polygon.pop_back();
    }
    return polygon;
}

// The comparisons a fill may still make.
class Work {
public:
    explicit Work(uint64_t comparisons)
        : left_(comparisons) {}
    // Whether `n` more comparisons are within the budget.
    bool spend(uint64_t n) {
        // A refused request empties what is left, so every later spend fails too.
        if (n > left_) {
            left_ = 0;
            return false;
        }
        left_ -= n;
        return true;
    }

private:
    uint64_t left_;
};

// Twice the signed area of triangle o, a, b: zero when the three points are collinear, and its
// sign tells which side of line o-a the point b lies on.
double cross(DPoint o, DPoint a, DPoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool onSegment(DPoint a, DPoint b, DPoint p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// True when the segments share any point, touching included.
bool meet(DPoint a, DPoint b, DPoint c, DPoint d) {
    // d1 and d2 place a and b relative to line cd, and d3 and d4 place c and d relative to ab;
    // strictly opposite signs in both pairs mean a proper crossing.
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        return true;
    }
    // A zero sign means collinear, and that endpoint then counts only if it also lies within the
    // other segment's box, which catches touching ends and overlapping collinear edges.
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) ||
           (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
}

// How many pairs of edges of the polygons meet, other than neighbours at their shared
// corner; nothing when counting them would go beyond `work` or `most` of them.
std::optional<size_t> edgeMeetings(const std::vector<Polygon>& polygons, Work& work, size_t most) {
    // Each edge keeps its polygon, index and corner count, so neighbours can still be recognised
    // after sorting mixes the polygons together.
    struct Edge {
        DPoint a, b;
        size_t polygon, index, count;
        double xMin, xMax;
    };
    std::vector<Edge> edges;
    for (size_t p = 0; p < polygons.size(); ++p) {
        const Polygon& poly = polygons[p];
        for (size_t i = 0; i < poly.size(); ++i) {
            const DPoint a = poly[i], b = poly[(i + 1) % poly.size()];
            edges.push_back({a, b, p, i, poly.size(), std::min(a.x, b.x), std::max(a.x, b.x)});
        }
    }
    std::sort(edges.begin(), edges.end(),
              [](const Edge& l, const Edge& r) { return l.xMin < r.xMin; });
    size_t meetings = 0;
    for (size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        // Because edges are sorted by left end, the loop stops at the first edge starting right of
        // e's right end, since every later edge starts further right still.
        for (size_t j = i + 1; j < edges.size() && edges[j].xMin <= e.xMax; ++j) {
            // Each candidate pair costs one comparison, whether or not it turns out to meet.
            if (!work.spend(1)) {
                return std::nullopt;
            }
            const Edge& f = edges[j];
            if (e.polygon == f.polygon) {
                const size_t gap = e.index > f.index ? e.index - f.index : f.index - e.index;
                // Gap 1 covers adjacent indices and gap count-1 the pair across the wrap, for
                // example edges 0 and 3 of a four-corner polygon. In a triangle every pair is
                // skipped.
                if (gap == 1 || gap + 1 == e.count) {
                    continue;
                }
            }
            // Pairs whose y ranges miss each other are skipped before the exact test.
            if (std::max(e.a.y, e.b.y) < std::min(f.a.y, f.b.y) ||
                std::max(f.a.y, f.b.y) < std::min(e.a.y, e.b.y)) {
                continue;
            }
            // The count stops as soon as it passes `most`, so a heavily crossed fill is refused
            // without comparing every remaining pair.
            if (meet(e.a, e.b, f.a, f.b) && ++meetings > most) {
                return std::nullopt;
            }
        }
    }
    return meetings;
}

struct Box {
    double xMin, yMin, xMax, yMax;
};

Box boxOf(const Polygon& polygon) {
    // Starts from the first corner, so the polygon must not be empty; every stored polygon has
    // passed hasArea.
    Box box{polygon[0].x, polygon[0].y, polygon[0].x, polygon[0].y};
    for (const DPoint& p : polygon) {
        box = {std::min(box.xMin, p.x), std::min(box.yMin, p.y), std::max(box.xMax, p.x),
               std::max(box.yMax, p.y)};
    }
    return box;
}

// Counts crossings of a ray from `p` to the right; polygons whose box it misses add none.
// Nothing when that would go beyond `work`.
std::optional<int> winding(const std::vector<Polygon>& polygons, const std::vector<Box>& boxes,
                           DPoint p, Work& work) {
    int w = 0;
    for (size_t k = 0; k < polygons.size(); ++k) {
        // A polygon whose box lies wholly above, below or left of p cannot cross the rightward
        // ray, so it is skipped and costs nothing.
        if (p.y < boxes[k].yMin || p.y > boxes[k].yMax || p.x > boxes[k].xMax) {
            continue;
        }
        const Polygon& poly = polygons[k];
        if (!work.spend(poly.size())) {
            return std::nullopt;
        }
        for (size_t i = 0; i < poly.size(); ++i) {
            const DPoint a = poly[i], b = poly[(i + 1) % poly.size()];
            // An edge whose y increases across p's row, with p on its positive side, adds 1; one
            // whose y decreases, with p on the negative side, subtracts 1. The half-open y range
            // counts a ray through a shared corner only once.
            if (a.y <= p.y && b.y > p.y && cross(a, b, p) > 0) {
                ++w;
            } else if (b.y <= p.y && a.y > p.y && cross(a, b, p) < 0) {
                --w;
            }
        }
    }
    return w;
}

bool inside(int winding, FillRule rule) {
    // Even-odd looks only at the lowest bit, so windings -1 and 3 are inside and -2 is not.
    return rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
}

// Which sides of polygon `k` lie inside: {left, right} of its direction of travel, on a
// screen whose y grows downwards; nothing when finding them would go beyond `work`.
std::optional<std::pair<bool, bool>> sides(const std::vector<Polygon>& polygons,
                                           const std::vector<Box>& boxes, size_t k, FillRule rule,
                                           Work& work) {
    const Polygon& poly = polygons[k];
    size_t longest = 0;
    double length = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const DPoint a = poly[i], b = poly[(i + 1) % poly.size()];
        const double l = std::hypot(b.x - a.x, b.y - a.y);
        if (l > length) {
            length = l;
            longest = i;
        }
    }
    const DPoint a = poly[longest], b = poly[(longest + 1) % poly.size()];
    const DPoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // Probes sit 0.01 twip off the edge, or a quarter of its length when that is smaller: a
    // 0.02-twip edge gets 0.005.
    const double step = std::min(0.01, length / 4);
    // The unit normal (-dy, dx) points right of travel when y grows downwards: heading along +x,
    // right is +y.
    const DPoint right{-(b.y - a.y) / length * step, (b.x - a.x) / length * step};
    const auto left = winding(polygons, boxes, {mid.x - right.x, mid.y - right.y}, work);
    const auto rightSide = winding(polygons, boxes, {mid.x + right.x, mid.y + right.y}, work);
    if (!left || !rightSide) {
        return std::nullopt;
    }
    return std::pair{inside(*left, rule), inside(*rightSide, rule)};
}

// A polygon with at least three corners, or nothing.
bool hasArea(const Polygon& polygon) {
    return polygon.size() >= 3;
}

// Rebuilds a closed, straight-edged contour in whole twips by dividing by the scale and rounding,
// so 41 quarter twips become 10. Rounding can merge neighbouring points, and those repeats are
// dropped so no zero-length segment appears.
Contour polygonContour(const ClipperLib::Path& path) {
    Contour contour;
    bool first = true;
    Point last;
    for (const ClipperLib::IntPoint& ip : path) {
        const Point p{static_cast<int32_t>(std::llround(double(ip.X) / kClipperScale)),
                      static_cast<int32_t>(std::llround(double(ip.Y) / kClipperScale))};
        if (first) {
            contour.start = last = p;
            first = false;
        } else if (!(p == last)) {
            contour.segments.push_back({{}, p, false});
            last = p;
        }
    }
    // A last segment back to the start would repeat what `closed` already implies.
    if (!contour.segments.empty() && contour.segments.back().to == contour.start) {
        contour.segments.pop_back();
    }
    contour.closed = true;
    return contour;
}

} // namespace

std::optional<std::vector<ShapePart>> fillArea(const std::vector<Contour>& contours, FillRule rule,
                                               uint16_t fill, const FillBudget& budget) {
    // Both budgets are consumed across all contours of this call, not per contour.
    size_t edgesLeft = budget.edges;
    Work work(budget.comparisons);
    std::vector<Contour> kept;
    std::vector<Polygon> polygons;
    for (const Contour& contour : contours) {
        std::optional<Polygon> polygon = flatten(contour, edgesLeft);
        if (!polygon) {
            return std::nullopt;
        }
        if (hasArea(*polygon)) {
            kept.push_back(contour);
            polygons.push_back(std::move(*polygon));
        }
    }
    const std::optional<size_t> meetings = edgeMeetings(polygons, work, budget.crossings);
    if (!meetings) {
        return std::nullopt;
    }
    // With no meetings every contour is a separate simple boundary, so the curved contours in
    // `kept` stay and their polygons serve only the inside test.
    if (*meetings > 0) {
        ClipperLib::Paths subject;
        for (const Polygon& polygon : polygons) {
            ClipperLib::Path path;
            for (const DPoint& p : polygon) {
                // Scaled to quarter twips and rounded: 10.3 twips becomes 41.
                path.push_back(
                    {std::llround(p.x * kClipperScale), std::llround(p.y * kClipperScale)});
            }
            subject.push_back(std::move(path));
        }
        polygons.clear();
        ClipperLib::Clipper clipper;
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        ClipperLib::Paths solution;
        const auto type =
            rule == FillRule::NonZero ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd;
        // The union under the fill rule merges overlaps and self-crossings into outlines that do
        // not overlap.
        clipper.Execute(ClipperLib::ctUnion, solution, type, type);
        kept.clear();
        // Each crossing adds a corner or two to the polygons Clipper gives.
        size_t solutionEdges = std::numeric_limits<size_t>::max();
        // Clipper's paths have straight segments only, one edge each, counted against an unlimited
        // edge count rather than the caller's budget.
        for (const ClipperLib::Path& path : solution) {
            Contour contour = polygonContour(path);
            std::optional<Polygon> polygon = flatten(contour, solutionEdges);
            if (hasArea(*polygon)) {
                kept.push_back(std::move(contour));
                polygons.push_back(std::move(*polygon));
            }
        }
        // The polygons now bound the area without overlapping: any winding but 0 is inside.
        rule = FillRule::NonZero;
    }

    std::vector<Box> boxes;
    for (const Polygon& polygon : polygons) {
        boxes.push_back(boxOf(polygon));
    }
    ShapePart leftInside{{}, fill, 0, 0};
    ShapePart rightInside{{}, 0, fill, 0};
    // `kept` stays index-aligned with `polygons` in both branches, so polygon k is always contour
    // k's flattened form.
    for (size_t k = 0; k < kept.size(); ++k) {
        const auto inside = sides(polygons, boxes, k, rule, work);
        if (!inside) {
            return std::nullopt;
        }
        const auto [left, right] = *inside;
        // A contour inside on both sides, or on neither, separates nothing. Under non-zero, an
        // inner contour running the same way as its outer one has windings 2 and 1, both inside,
        // so it is dropped.
        if (left != right) {
            Contour contour = std::move(kept[k]);
            contour.closed = true;
            (left ? leftInside : rightInside).contours.push_back(std::move(contour));
        }
    }
    std::vector<ShapePart> parts;
    // Empty parts are left out, so the result holds zero, one or two parts.
    for (ShapePart* part : {&leftInside, &rightInside}) {
        if (!part->contours.empty()) {
            parts.push_back(std::move(*part));
        }
    }
    return parts;
}

// Calls the budgeted version with every limit at its type's maximum and unwraps the result
// directly.
std::vector<ShapePart> fillArea(const std::vector<Contour>& contours, FillRule rule,
                                uint16_t fill) {
    return *fillArea(contours, rule, fill, FillBudget{});
}

} // namespace pdf2swf
