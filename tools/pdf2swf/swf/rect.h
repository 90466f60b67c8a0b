#pragma once

#include <cstdint>

namespace pdf2swf {

class BitWriter;

// Writes a RECT record, its fields as wide as the widest value needs, and aligns. Throws
// Error when a value needs more than the 31 bits its NBits field can state.
void writeRect(BitWriter& out, int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax);

} // namespace pdf2swf
