#pragma once

#include "shape.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace pdf2swf {

enum class FillRule { NonZero, EvenOdd };

// What finding a fill's area may cost: edges after flattening; pairs compared (of two edges
// in the crossing test, of a point and an edge in the inside test); crossings of edges for
// Clipper to resolve, whose work grows with them.
struct FillBudget {
    size_t edges = std::numeric_limits<size_t>::max();
    uint64_t comparisons = std::numeric_limits<uint64_t>::max();
    size_t crossings = std::numeric_limits<size_t>::max();
};

// The area the contours enclose under `rule` (each contour closed), as parts whose edges
// carry style `fill` on the inside only: SWF fills by the style on each side of an edge, so
// an edge between two inside regions, or one crossing another, would draw wrong.
//
// Contours that neither cross nor touch keep their curves: each is a boundary with the
// same inside on one side all along, found by the winding number just beside it. Others
// are flattened and reduced to simple polygons with Clipper, which applies the rule.
// Nothing when that would cost more than `budget`.
std::optional<std::vector<ShapePart>> fillArea(const std::vector<Contour>& contours, FillRule rule,
                                               uint16_t fill, const FillBudget& budget);
// The same without a budget, for shapes of a few edges.
std::vector<ShapePart> fillArea(const std::vector<Contour>& contours, FillRule rule, uint16_t fill);

} // namespace pdf2swf
