#pragma once

#include "shape.h"

#include <cstdint>
#include <vector>

namespace pdf2swf {

// The body of a DefineShape4 tag showing `shape`.
std::vector<uint8_t> defineShape4(uint16_t shapeId, const Shape& shape);

} // namespace pdf2swf
