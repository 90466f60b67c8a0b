/*
 * Turns an affine transform given in doubles into the fixed-point and twips fields of a SWF MATRIX
 * and packs it into bits; fittingMatrix() reports a field out of range as nullopt where
 * swfMatrix() throws.
 */
#include "matrix.h"

#include "bit_writer.h"
#include "checked_fields.h"

#include <initializer_list>

namespace pdf2swf {

std::optional<SwfMatrix> fittingMatrix(double a, double b, double c, double d, double e, double f) {
    // Scale and skew go to 16.16 fixed point by multiplying by 65536, so 1.5 becomes 98304; the
    // translation is already in twips and passes as it is.
    const auto sa = fittingField(a * 65536), sb = fittingField(b * 65536),
               sc = fittingField(c * 65536), sd = fittingField(d * 65536), te = fittingField(e),
               tf = fittingField(f);
    if (!sa || !sb || !sc || !sd || !te || !tf) {
        return std::nullopt;
    }
    return SwfMatrix{*sa, *sb, *sc, *sd, *te, *tf};
}

SwfMatrix swfMatrix(double a, double b, double c, double d, double e, double f) {
    return {fixed16Field(a, "matrix scale"),     fixed16Field(b, "matrix skew"),
            fixed16Field(c, "matrix skew"),      fixed16Field(d, "matrix scale"),
            twipsField(e, "matrix translation"), twipsField(f, "matrix translation")};
}

void writeMatrix(BitWriter& out, const SwfMatrix& m) {
    // The identity scale 0x10000 is 1.0, so an unscaled matrix spends one flag bit here instead of
    // a width and two fields.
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
    // The translation has no flag and is always written, both values at one shared width.
    const int n = BitWriter::signedBitsNeeded({m.translateX, m.translateY});
    out.bits(static_cast<uint32_t>(n), 5);
    out.signedBits(m.translateX, n);
    out.signedBits(m.translateY, n);
    out.align();
}

} // namespace pdf2swf
