#include "vector_page_writer.h"

#include "bit_writer.h"
#include "define_shape.h"
#include "error.h"
#include "place_object.h"
#include "swf_tag_writer.h"
#include "tag_codes.h"

namespace pdf2swf {

namespace {

constexpr uint16_t kPageDepth = 1;

} // namespace

std::string VectorPageWriter::write(const VectorFrame& frame, const PageDrawing& drawing) {
    const auto& layers = drawing.layers();
    if (layers.size() >= 0xFFFF) {
        throw Error("page " + std::to_string(frame.pageNumber) +
                    " has too many shapes for a sprite");
    }
    size_t bytes = 0;
    BitWriter sprite;
    const auto spriteId = static_cast<uint16_t>(frame.firstId + layers.size());
    sprite.u16(spriteId);
    sprite.u16(1); // FrameCount
    std::vector<uint8_t> control;
    for (size_t i = 0; i < layers.size(); ++i) {
        const auto id = static_cast<uint16_t>(frame.firstId + i);
        const std::vector<uint8_t> body = defineShape4(id, layers[i].shapes);
        bytes += body.size();
        swf_.tag(kDefineShape4, body);
        Placement place;
        place.characterId = id;
        place.depth = static_cast<uint16_t>(i + 1);
        if (layers[i].clip) {
            place.clipDepth = static_cast<uint16_t>(layers[i].clipEnd + 1);
        }
        SwfTagWriter::appendTag(control, kPlaceObject2, placeObject2(place));
    }
    SwfTagWriter::appendTag(control, kShowFrame, {});
    SwfTagWriter::appendTag(control, kEnd, {});
    std::vector<uint8_t> body = sprite.bytes();
    body.insert(body.end(), control.begin(), control.end());
    swf_.tag(kDefineSprite, body);

    swf_.placeObject2(spriteId, kPageDepth, !frame.first);
    if (stopEveryPage_) {
        swf_.doActionStop();
    }
    swf_.showFrame();
    return "page " + std::to_string(frame.pageNumber) + ": vector, " +
           std::to_string(layers.size()) + (layers.size() == 1 ? " shape, " : " shapes, ") +
           std::to_string(bytes + body.size()) + " bytes";
}

} // namespace pdf2swf
