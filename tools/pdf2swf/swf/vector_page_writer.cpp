/*
 * Writes one page as vector content. Its bitmap and font tags, a DefineText2 or DefineShape4 per
 * layer, and a shape and button per link all go on the main timeline. A one-frame sprite holds
 * their placements. The page's sprite then replaces the previous one at depth 1 and is followed by
 * pacing actions and a shown frame. Ids are consecutive from frame.firstId: layers first, then the
 * sprite, then the link shape and button pairs. A one-line summary is returned.
 */
#include "vector_page_writer.h"

#include "bit_writer.h"
#include "checked_fields.h"
#include "define_button2.h"
#include "define_shape.h"
#include "error.h"
#include "page_pacing.h"
#include "place_object.h"
#include "swf_tag_writer.h"
#include "tag_codes.h"
#include "text_writer.h"

namespace pdf2swf {

namespace {

constexpr uint16_t kPageDepth = 1;

} // namespace

std::string VectorPageWriter::write(const VectorFrame& frame,
                                    const std::vector<std::vector<uint8_t>>& fonts,
                                    const PageDrawing& drawing) {
    const auto& layers = drawing.layers();
    // Layer depths run from 1 and link depths follow them, so the total must stay below 0xFFFF for
    // the last depth to fit 16 bits.
    if (layers.size() + drawing.links().size() >= 0xFFFF) {
        throw Error("too many shapes for a sprite");
    }
    size_t bytes = 0;
    for (const BitmapTag& bitmap : drawing.bitmaps()) {
        bytes += bitmap.body.size();
        swf_.bitmapTag(bitmap.code, bitmap.body);
    }
    for (const auto& font : fonts) {
        bytes += font.size();
        swf_.tag(kDefineFont3, font);
    }
    size_t texts = 0;
    BitWriter sprite;
    // With firstId 10, three layers and two links, the layers take 10 to 12 and the sprite 13. The
    // link shapes take 14 and 16, and their buttons 15 and 17.
    const uint16_t spriteId = u16Field(frame.firstId + layers.size(), "character id");
    sprite.u16(spriteId);
    sprite.u16(1); // FrameCount
    std::vector<uint8_t> control;
    for (size_t i = 0; i < layers.size(); ++i) {
        const uint16_t id = u16Field(frame.firstId + i, "character id");
        if (!layers[i].glyphs.empty()) {
            TextDefinition text = layers[i].text;
            text.textId = id;
            const std::vector<uint8_t> body = TextWriter::defineText2(text);
            bytes += body.size();
            swf_.tag(kDefineText2, body);
            ++texts;
        } else {
            const std::vector<uint8_t> body = defineShape4(id, layers[i].shapes);
            bytes += body.size();
            swf_.tag(kDefineShape4, body);
        }
        Placement place;
        place.characterId = id;
        place.depth = u16Field(i + 1, "depth");
        if (layers[i].clip) {
            // clipEnd is a layer index, and adding one gives that layer's depth by the same
            // mapping as the layer's own depth. The clip therefore masks the layers up to and
            // including it.
            place.clipDepth = u16Field(layers[i].clipEnd + 1, "clip depth");
        }
        SwfTagWriter::appendTag(control, kPlaceObject2, placeObject2(place));
    }
    const auto& links = drawing.links();
    for (size_t i = 0; i < links.size(); ++i) {
        const uint16_t shapeId = u16Field(spriteId + 1 + 2 * i, "character id");
        const uint16_t buttonId = u16Field(shapeId + 1, "character id");
        std::vector<uint8_t> body = defineShape4(shapeId, {links[i].hitArea});
        bytes += body.size();
        swf_.tag(kDefineShape4, body);
        body = defineButton2(buttonId, shapeId, links[i].actions);
        bytes += body.size();
        swf_.tag(kDefineButton2, body);
        Placement place;
        place.characterId = buttonId;
        // Buttons sit at depths above every layer.
        place.depth = u16Field(layers.size() + 1 + i, "depth");
        SwfTagWriter::appendTag(control, kPlaceObject2, placeObject2(place));
    }
    SwfTagWriter::appendTag(control, kShowFrame, {});
    SwfTagWriter::appendTag(control, kEnd, {});
    std::vector<uint8_t> body = sprite.bytes();
    body.insert(body.end(), control.begin(), control.end());
    swf_.tag(kDefineSprite, body);

    // On the first frame there is nothing at the page depth to remove.
    if (frame.frame != 1) {
        swf_.removeObject2(kPageDepth);
    }
    // Each page's placement has a ratio of its own, so that going back to a page replaces
    // the sprite of the page shown.
    swf_.placeObject2(spriteId, kPageDepth, frame.frame);
    pacing_.writeFrameActions(swf_, frame.frame == 1);
    swf_.showFrame();
    // Each layer is either a text or a shape, so the shapes are the layers that are not texts.
    const size_t shapes = layers.size() - texts;
    // The byte count sums the tag bodies without their headers, with the sprite's body added last.
    return "page " + std::to_string(frame.pageNumber) + ": vector, " + std::to_string(shapes) +
           (shapes == 1 ? " shape, " : " shapes, ") + std::to_string(texts) +
           (texts == 1 ? " text, " : " texts, ") + std::to_string(fonts.size()) +
           (fonts.size() == 1 ? " font, " : " fonts, ") + std::to_string(drawing.bitmaps().size()) +
           (drawing.bitmaps().size() == 1 ? " bitmap, " : " bitmaps, ") +
           std::to_string(links.size()) + (links.size() == 1 ? " link, " : " links, ") +
           std::to_string(bytes + body.size()) + " bytes";
}

} // namespace pdf2swf
