/*
 * Writes a RECT record packed into bits, all four fields as wide as the widest bound needs.
 */
#include "rect.h"

#include "bit_writer.h"
#include "checked_fields.h"
#include "error.h"

#include <initializer_list>

namespace pdf2swf {

void writeRect(BitWriter& out, int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax) {
    // One width serves all four values: bounds 0, 12000, 0, 9000 need 15 signed bits each, and
    // that width goes in the 5-bit field.
    const int n = BitWriter::signedBitsNeeded({xMin, xMax, yMin, yMax});
    if (n > kMaxFieldBits) {
        throw Error("rect: a bound beyond 2^30 twips does not fit its field");
    }
    out.bits(static_cast<uint32_t>(n), 5);
    for (int32_t value : {xMin, xMax, yMin, yMax}) {
        out.signedBits(value, n);
    }
    out.align();
}

} // namespace pdf2swf
