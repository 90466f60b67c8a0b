/*
 * Encodes a PlaceObject2 body: a flag byte, the depth and the character id, then the ratio and the
 * clip depth.
 */
#include "place_object.h"

#include "bit_writer.h"

namespace pdf2swf {

std::vector<uint8_t> placeObject2(const Placement& placement) {
    BitWriter body;
    // PlaceFlagHasClipDepth 0x40, PlaceFlagHasRatio 0x10, PlaceFlagHasCharacter 0x02,
    // PlaceFlagMove 0x01
    body.u8(static_cast<uint8_t>((placement.clipDepth ? 0x40 : 0) | (placement.ratio ? 0x10 : 0) |
                                 0x02 | (placement.replace ? 0x01 : 0)));
    body.u16(placement.depth);
    body.u16(placement.characterId);
    // A zero ratio or clip depth is left out with its flag clear, since players read these fields
    // only when flagged.
    if (placement.ratio) {
        body.u16(placement.ratio);
    }
    if (placement.clipDepth) {
        body.u16(placement.clipDepth);
    }
    return body.bytes();
}

} // namespace pdf2swf
