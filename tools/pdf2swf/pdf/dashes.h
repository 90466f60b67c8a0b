#pragma once

#include "shape.h"

#include <vector>

namespace pdf2swf {

// The dashes of a dashed stroke as open contours of their own, each to be capped at both
// ends. `pattern` (on, off, on, ...) and `phase` are lengths in twips along the path; each
// contour starts the pattern afresh. A pattern of zero length leaves the contours whole.
std::vector<Contour> dashed(const std::vector<Contour>& contours,
                            const std::vector<double>& pattern, double phase);

} // namespace pdf2swf
