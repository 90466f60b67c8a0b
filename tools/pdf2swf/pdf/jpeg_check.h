#pragma once

#include <cstdint>
#include <vector>

namespace pdf2swf {

// Whether libjpeg decodes the JPEG stream to its last row with no warning: stray markers,
// missing scan data and the like ("Corrupt JPEG data") are warnings a decoder works around
// in its own way, so such data is not passed on to players as it is.
bool decodesCleanly(const std::vector<uint8_t>& jpeg);

} // namespace pdf2swf
