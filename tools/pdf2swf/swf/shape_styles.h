#pragma once

#include "shape.h"

#include <cstddef>

namespace pdf2swf {

class BitWriter;

// The most stops a gradient holds from SWF 8 on; earlier players take 8.
constexpr size_t kMaxGradientStops = 15;

// FILLSTYLEARRAY with RGBA colours and LINESTYLEARRAY of LINESTYLE2, as DefineShape4 wants.
void writeFillStyles(BitWriter& out, const std::vector<FillStyle>& fills);
void writeLineStyles(BitWriter& out, const std::vector<LineStyle>& lines);

} // namespace pdf2swf
