#pragma once

#include <cstdint>
#include <vector>

namespace pdf2swf {

struct Placement {
    uint16_t characterId = 0;
    uint16_t depth = 0;
    bool replace = false;   // takes the place of whatever stands at `depth`
    uint16_t clipDepth = 0; // non-zero: a clip layer for the depths above it up to this one
    // Non-zero: tells this placement from others of the depth. Players keep a sprite standing
    // at a depth when the timeline goes back to a frame that places one there, unless the
    // ratios differ.
    uint16_t ratio = 0;
};

// The body of a PlaceObject2 tag.
std::vector<uint8_t> placeObject2(const Placement& placement);

} // namespace pdf2swf
