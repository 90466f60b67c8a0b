/*
 * Cuts the contours of a dashed stroke into one open contour per dash by walking each edge along
 * its length. Piece measures a straight or quadratic edge in 16 even parameter steps, so a
 * distance along it maps back to a point or a part of the edge; simplified merges the entries
 * around zero-length pattern entries; dashed steps through the pattern edge by edge, carrying what
 * is left of the current dash or gap from one edge to the next.
 */
#include "dashes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace pdf2swf {

namespace {

struct DPoint {
    double x = 0;
    double y = 0;
};

DPoint toD(Point p) {
    return {double(p.x), double(p.y)};
}

Point rounded(DPoint p) {
    return {static_cast<int32_t>(std::llround(p.x)), static_cast<int32_t>(std::llround(p.y))};
}

// One edge of a contour, measured along its length.
class Piece {
public:
    Piece(Point from, const Segment& s)
        : p0_(toD(from))
        , c_(toD(s.control))
        , p1_(toD(s.to))
        , curved_(s.curved) {
        lengths_[0] = 0;
        DPoint last = p0_;
        // lengths_[i] is the length of the polyline through the points at t = 0, 1/16, ..., i/16,
        // which approximates the arc length up to i/16.
        for (int i = 1; i <= kSteps; ++i) {
            const DPoint p = at(double(i) / kSteps);
            lengths_[i] = lengths_[i - 1] + std::hypot(p.x - last.x, p.y - last.y);
            last = p;
        }
    }

    double length() const { return lengths_[kSteps]; }
    DPoint pointAt(double distance) const { return at(parameter(distance)); }

    // The part between two distances from its start.
    Segment part(double from, double to) const {
        const double t0 = parameter(from), t1 = parameter(to);
        if (!curved_) {
            return {{}, rounded(at(t1)), false};
        }
        // The blossom of the quadratic at (t0, t1) is the control of that part.
        const double a = (1 - t0) * (1 - t1), b = (1 - t0) * t1 + t0 * (1 - t1), c = t0 * t1;
        // With t0 = 0 and t1 = 1 the weights are 0, 1, 0, which gives back the edge's own control.
        const DPoint control{a * p0_.x + b * c_.x + c * p1_.x, a * p0_.y + b * c_.y + c * p1_.y};
        return {rounded(control), rounded(at(t1)), true};
    }

private:
    static constexpr int kSteps = 16;

    DPoint at(double t) const {
        if (!curved_) {
            return {p0_.x + (p1_.x - p0_.x) * t, p0_.y + (p1_.y - p0_.y) * t};
        }
        const double u = 1 - t;
        return {u * u * p0_.x + 2 * u * t * c_.x + t * t * p1_.x,
                u * u * p0_.y + 2 * u * t * c_.y + t * t * p1_.y};
    }

    // Inverts the length table by linear interpolation within the first step that reaches
    // distance. With every step 2 long, distance 5 lies in the third step (4 to 6), halfway along
    // it, so t is 2.5/16. Distances past either end clamp to 0 or 1.
    double parameter(double distance) const {
        if (length() <= 0) {
            return 0;
        }
        for (int i = 1; i <= kSteps; ++i) {
            if (distance <= lengths_[i] || i == kSteps) {
                const double span = lengths_[i] - lengths_[i - 1];
                const double within = span > 0 ? (distance - lengths_[i - 1]) / span : 0;
                return std::clamp((i - 1 + within) / kSteps, 0.0, 1.0);
            }
        }
        return 1;
    }

    DPoint p0_, c_, p1_;
    bool curved_;
    std::array<double, kSteps + 1> lengths_{};
};

// The pattern as one of even length, so that its dashes are its even entries, with gaps of
// zero length between dashes (and, without dots, dashes of zero length between gaps) taken
// out: dashes that touch draw as one, and a run of dots at one place as one dot. Every
// other boundary stays where it was, so the phase keeps its meaning.
std::vector<double> simplified(const std::vector<double>& pattern, bool dots) {
    std::vector<double> even = pattern;
    // An odd pattern swaps dashes and gaps on its second pass, so it is doubled: (3) becomes (3,
    // 3).
    if (even.size() % 2) {
        even.insert(even.end(), pattern.begin(), pattern.end());
    }
    std::vector<double> kept;
    for (size_t i = 0; i < even.size(); ++i) {
        const bool gap = i % 2 == 1;
        // The entry after a dropped zero joins the kept entry before it: (4, 0, 2, 3) becomes (6,
        // 3), and without dots (2, 3, 0, 4) becomes (2, 7). A zero at either end stays.
        if (even[i] == 0 && (gap || !dots) && !kept.empty() && i + 1 < even.size()) {
            kept.back() += even[++i];
        } else {
            kept.push_back(even[i]);
        }
    }
    return kept;
}

} // namespace

Contour dot(Point at, double directionX, double directionY) {
    const double length = std::hypot(directionX, directionY);
    Contour contour;
    contour.start = at;
    const DPoint to = length > 0 ? DPoint{at.x + directionX / length, at.y + directionY / length}
                                 : DPoint{at.x + 1.0, double(at.y)};
    contour.segments.push_back({{}, rounded(to), false});
    if (contour.segments.back().to == at) {
        contour.segments.back().to.x += 1;
    }
    return contour;
}

std::optional<std::vector<Contour>> dashed(const std::vector<Contour>& contours,
                                           const std::vector<double>& given, double phase,
                                           bool dots, size_t maxDashes) {
    const double period = std::accumulate(given.begin(), given.end(), 0.0);
    // A sum of zero or less, or one that is not a number, leaves the contours as they are.
    if (given.empty() || !(period > 0)) {
        return contours;
    }
    const std::vector<double> pattern = simplified(given, dots);
    // Dashes and gaps the contours pass through.
    uint64_t passed = 0;
    // passed is counted over all contours, so the limit holds for the whole stroke.
    const uint64_t most = 2 * uint64_t(maxDashes);
    std::vector<Contour> dashes;
    for (const Contour& contour : contours) {
        // Where in the pattern the contour starts.
        size_t element = 0;
        // One cycle of the given pattern is twice its sum when its length is odd, and a negative
        // phase counts as zero. Pattern (6, 3) with phase 7 skips the dash and leaves 1 in the
        // gap: remaining is 2 and the contour starts off.
        double left = std::fmod(std::max(phase, 0.0), given.size() % 2 ? 2 * period : period);
        while (left > 0 && left >= pattern[element % pattern.size()]) {
            left -= pattern[element % pattern.size()];
            ++element;
        }
        double remaining = pattern[element % pattern.size()] - left;
        bool on = element % 2 == 0;

        Contour dash;
        dash.start = contour.start;
        auto finish = [&]() {
            if (!dash.segments.empty()) {
                dashes.push_back(std::move(dash));
            }
            dash = Contour{};
        };

        std::vector<Segment> segments = contour.segments;
        const Point end = segments.empty() ? contour.start : segments.back().to;
        // A closed contour is also dashed along its closing edge, unless its last edge already
        // ends at its start.
        if (contour.closed && !(end == contour.start)) {
            segments.push_back({{}, contour.start, false});
        }
        Point from = contour.start;
        for (const Segment& s : segments) {
            const Piece piece(from, s);
            double done = 0;
            // An entry ending exactly at an edge's end carries into the next edge with nothing
            // remaining, and it ends there at distance 0.
            while (piece.length() - done > remaining) {
                const double cut = done + remaining;
                if (on && cut > done) {
                    dash.segments.push_back(piece.part(done, cut));
                    finish();
                } else if (on && !dash.segments.empty()) {
                    finish(); // the dash ended where the piece before did
                } else if (on) {
                    // A dash of no length becomes a dot pointing along the edge, its direction
                    // taken from points up to a twip either side.
                    if (dots) {
                        const DPoint a = piece.pointAt(std::max(0.0, cut - 1));
                        const DPoint b = piece.pointAt(std::min(piece.length(), cut + 1));
                        dashes.push_back(dot(rounded(piece.pointAt(cut)), b.x - a.x, b.y - a.y));
                    }
                    dash = Contour{};
                } else {
                    // A gap ends here, so the next dash starts at this point.
                    dash.start = rounded(piece.pointAt(cut));
                }
                done = cut;
                if (++passed > most) {
                    return std::nullopt;
                }
                ++element;
                remaining = pattern[element % pattern.size()];
                on = element % 2 == 0;
            }
            if (on && piece.length() > done) {
                // A dash with no edges yet that begins at this edge's start takes that point as
                // its start.
                if (dash.segments.empty() && done == 0) {
                    dash.start = from;
                }
                dash.segments.push_back(piece.part(done, piece.length()));
            }
            remaining -= piece.length() - done;
            from = s.to;
        }
        if (on) {
            finish();
        }
    }
    return dashes;
}

} // namespace pdf2swf
