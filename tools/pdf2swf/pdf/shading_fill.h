#pragma once

#include "shape.h"

#include <optional>

class GfxAxialShading;
class GfxRadialShading;
class GfxState;

namespace pdf2swf {

// Axial and radial shadings as SWF gradients: a shape covering what the shading paints of
// the clip's box, filled with a gradient of at most kMaxGradientStops stops sampled from
// the shading's function. Ends the shading extends are padded, as SWF gradients are; ends
// it does not extend bound the shape. Nothing when SWF has no gradient for it.
std::optional<Shape> axialGradient(GfxState& state, GfxAxialShading& shading);
// Radial shadings SWF shows: circles about one centre (the smaller at least 0 across), or a
// first circle of radius 0 inside the second (a focal gradient). A first circle of negative
// radius counts from where the radius is 0, as circles of negative radius are not drawn.
std::optional<Shape> radialGradient(GfxState& state, GfxRadialShading& shading);

} // namespace pdf2swf
