#pragma once

#include "shape.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace pdf2swf {

// The dashes of a dashed stroke as open contours of their own, each to be capped at both
// ends. `pattern` (on, off, on, ...) and `phase` are lengths in twips along the path; each
// contour starts the pattern afresh. A pattern of zero length leaves the contours whole.
// A dash of zero length is a dot when `dots` (round caps), else nothing. Nothing when the
// pattern would take the contours through more than `maxDashes` of its dashes (dots and
// dashes left out included).
std::optional<std::vector<Contour>> dashed(const std::vector<Contour>& contours,
                                           const std::vector<double>& pattern, double phase,
                                           bool dots, size_t maxDashes);

// A contour of no length as a dot one twip long in `direction`, so that its caps show: a
// zero edge would be dropped from the shape.
Contour dot(Point at, double directionX, double directionY);

} // namespace pdf2swf
