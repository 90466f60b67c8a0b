#include "matrix.h"

#include "bit_writer.h"
#include "error.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace pdf2swf {

namespace {

int32_t rounded(double value, double unit) {
    const double scaled = std::round(value * unit);
    // Fields are at most 31 bits wide.
    if (!(std::abs(scaled) < 1073741823.0)) {
        throw Error("matrix: a value does not fit its field");
    }
    return static_cast<int32_t>(scaled);
}

} // namespace

SwfMatrix swfMatrix(double a, double b, double c, double d, double e, double f) {
    return {rounded(a, 65536), rounded(b, 65536), rounded(c, 65536),
            rounded(d, 65536), rounded(e, 1),     rounded(f, 1)};
}

void writeMatrix(BitWriter& out, const SwfMatrix& m) {
    const bool scale = m.scaleX != 0x10000 || m.scaleY != 0x10000;
    out.bits(scale ? 1 : 0, 1);
    if (scale) {
        const int n = BitWriter::signedBitsNeeded({m.scaleX, m.scaleY});
        out.bits(static_cast<uint32_t>(n), 5);
        out.signedBits(m.scaleX, n);
        out.signedBits(m.scaleY, n);
    }
    const bool rotate = m.rotateSkew0 != 0 || m.rotateSkew1 != 0;
    out.bits(rotate ? 1 : 0, 1);
    if (rotate) {
        const int n = BitWriter::signedBitsNeeded({m.rotateSkew0, m.rotateSkew1});
        out.bits(static_cast<uint32_t>(n), 5);
        out.signedBits(m.rotateSkew0, n);
        out.signedBits(m.rotateSkew1, n);
    }
    const int n = BitWriter::signedBitsNeeded({m.translateX, m.translateY});
    out.bits(static_cast<uint32_t>(n), 5);
    out.signedBits(m.translateX, n);
    out.signedBits(m.translateY, n);
    out.align();
}

} // namespace pdf2swf
