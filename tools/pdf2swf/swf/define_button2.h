#pragma once

#include <cstdint>
#include <vector>

namespace pdf2swf {

// The body of a DefineButton2 tag: a button shown by nothing, hit where character
// `hitShapeId` is, running `actions` (ACTIONRECORDs) when clicked.
std::vector<uint8_t> defineButton2(uint16_t buttonId, uint16_t hitShapeId,
                                   const std::vector<uint8_t>& actions);

} // namespace pdf2swf
