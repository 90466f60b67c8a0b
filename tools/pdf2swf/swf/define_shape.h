#pragma once

#include "shape.h"

#include <cstdint>
#include <vector>

namespace pdf2swf {

// The body of a DefineShape4 tag showing the shapes, each drawn over the ones before: the
// first with the header's style lists, each later one after a record of new styles.
std::vector<uint8_t> defineShape4(uint16_t shapeId, const std::vector<Shape>& shapes);

} // namespace pdf2swf
