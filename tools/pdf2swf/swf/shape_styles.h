#pragma once

#include "shape.h"

namespace pdf2swf {

class BitWriter;

// FILLSTYLEARRAY with RGBA colours and LINESTYLEARRAY of LINESTYLE2, as DefineShape4 wants.
void writeFillStyles(BitWriter& out, const std::vector<FillStyle>& fills);
void writeLineStyles(BitWriter& out, const std::vector<LineStyle>& lines);

} // namespace pdf2swf
