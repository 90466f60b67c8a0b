#pragma once

#include "shape.h"

#include <vector>

namespace pdf2swf {

enum class FillRule { NonZero, EvenOdd };

// The area the contours enclose under `rule` (each contour closed), as parts whose edges
// carry style `fill` on the inside only: SWF fills by the style on each side of an edge, so
// an edge between two inside regions, or one crossing another, would draw wrong.
//
// Contours that neither cross nor touch keep their curves: each is a boundary with the
// same inside on one side all along, found by the winding number just beside it. Others
// are flattened and reduced to simple polygons with Clipper, which applies the rule.
std::vector<ShapePart> fillArea(const std::vector<Contour>& contours, FillRule rule, uint16_t fill);

} // namespace pdf2swf
