#include "define_button2.h"

#include "bit_writer.h"
#include "checked_fields.h"
#include "matrix.h"

namespace pdf2swf {

std::vector<uint8_t> defineButton2(uint16_t buttonId, uint16_t hitShapeId,
                                   const std::vector<uint8_t>& actions) {
    BitWriter records;
    records.u8(0x08); // ButtonStateHitTest only
    records.u16(hitShapeId);
    records.u16(1); // PlaceDepth
    writeMatrix(records, SwfMatrix{});
    records.u8(0); // CXFORMWITHALPHA: no terms
    records.u8(0); // CharacterEndFlag

    BitWriter body;
    body.u16(buttonId);
    body.u8(0); // TrackAsMenu off
    // From this field to the first BUTTONCONDACTION.
    body.u16(u16Field(2 + records.bytes().size(), "button action offset"));
    std::vector<uint8_t> out = body.bytes();
    out.insert(out.end(), records.bytes().begin(), records.bytes().end());
    BitWriter condition;
    condition.u16(0);   // CondActionSize: the last condition
    condition.u8(0x08); // CondOverDownToOverUp: a click released over the button
    condition.u8(0);
    out.insert(out.end(), condition.bytes().begin(), condition.bytes().end());
    out.insert(out.end(), actions.begin(), actions.end());
    out.push_back(0); // ActionEndFlag
    return out;
}

} // namespace pdf2swf
