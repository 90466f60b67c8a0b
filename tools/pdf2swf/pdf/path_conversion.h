#pragma once

#include "shape.h"

#include <optional>
#include <vector>

class GfxPath;

namespace pdf2swf {

// How far a quadratic may stray from the cubic it stands for, in twips: 1/40 of a stage
// pixel, 1/10 of a pixel at 4x. Rounding the points to whole twips adds at most half a
// twip more.
constexpr double kCurveTolerance = 0.5;

// The path in twips on the page: `ctm` maps its user space to device twips. Cubic curves
// become quadratics within kCurveTolerance; subpaths of a single point are left out.
// Nothing when a point lies too far off the page for the format's coordinates.
std::optional<std::vector<Contour>> toTwips(const GfxPath& path, const double* ctm);

} // namespace pdf2swf
