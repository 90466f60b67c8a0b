#pragma once

#include <cstdint>
#include <optional>

namespace pdf2swf {

class BitWriter;

// A SWF MATRIX with its scale and skew in 16.16 fixed point:
// x' = scaleX * x + rotateSkew1 * y + translateX, y' = rotateSkew0 * x + scaleY * y + translateY.
struct SwfMatrix {
    int32_t scaleX = 0x10000;
    int32_t rotateSkew0 = 0;
    int32_t rotateSkew1 = 0;
    int32_t scaleY = 0x10000;
    int32_t translateX = 0;
    int32_t translateY = 0;
    bool operator==(const SwfMatrix&) const = default;
};

// The matrix x' = a x + c y + e, y' = b x + d y + f, e and f in twips, rounded to the record.
// Scale and skew must lie within +-16384 and the translation within +-2^30 twips: beyond,
// swfMatrix() throws Error and fittingMatrix() gives nothing.
SwfMatrix swfMatrix(double a, double b, double c, double d, double e, double f);
std::optional<SwfMatrix> fittingMatrix(double a, double b, double c, double d, double e, double f);

// Writes the MATRIX record, each field as wide as its value needs, and aligns.
void writeMatrix(BitWriter& out, const SwfMatrix& m);

} // namespace pdf2swf
