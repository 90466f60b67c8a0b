/*
 * Turns a movie's parts into SWF bytes on a MovieSink: the file header first, then tags, each with
 * a 16-bit code-and-length field, an optional 32-bit length, and a body. Most methods build a body
 * in a BitWriter and pass it to tag, which picks the short or long header. Bitmap tags force the
 * long one. appendTag builds the same bytes into a vector, for tags nested in a sprite. The header
 * must come first and end last.
 */
#include "swf_tag_writer.h"

#include "bit_writer.h"
#include "checked_fields.h"
#include "error.h"
#include "lossless_encoder.h"
#include "matrix.h"
#include "movie_sink.h"
#include "place_object.h"
#include "rect.h"
#include "shape_records.h"
#include "tag_codes.h"

#include <algorithm>

namespace pdf2swf {

void SwfTagWriter::header(const SwfMovieHeader& header) {
    BitWriter out;
    const char signature[] = {'F', 'C', 'Z'};
    // The compression's enum value indexes the signature array, so it picks the first byte from F,
    // C and Z.
    out.u8(static_cast<uint8_t>(signature[static_cast<int>(header.compression)]));
    out.u8('W');
    out.u8('S');
    out.u8(u8Field(static_cast<uint64_t>(header.version), "version"));
    out.u32(0);
    writeRect(out, 0, header.widthTwips, 0, header.heightTwips);
    // The smallest rate the field holds stands for any slower one: pacing keeps the time.
    out.u16(ufixed8Field(std::max(header.frameRate, 1 / 256.0), "frame rate"));
    out.u16(header.frameCount);
    file_.write(out.bytes());
}

void SwfTagWriter::fileAttributes() {
    BitWriter body;
    body.u32(0); // no network access, no metadata, ActionScript 1/2
    tag(kFileAttributes, body.bytes());
}

void SwfTagWriter::setBackgroundColor(uint8_t red, uint8_t green, uint8_t blue) {
    tag(kSetBackgroundColor, {red, green, blue});
}

void SwfTagWriter::defineBitsJpeg2(uint16_t bitmapId, const std::vector<uint8_t>& jpeg) {
    // The length field also counts the 2-byte id, so the JPEG data may be at most 2 bytes under
    // the 32-bit limit.
    if (jpeg.size() > 0xFFFFFFFFu - 2) {
        throw Error("a page bitmap is too large for a SWF tag");
    }
    // Players expect bitmap tags with the long header even when short would do.
    tagHeader(kDefineBitsJpeg2, static_cast<uint32_t>(jpeg.size() + 2), true);
    // The id goes low byte first, as SWF stores its integers.
    const uint8_t id[2] = {static_cast<uint8_t>(bitmapId), static_cast<uint8_t>(bitmapId >> 8)};
    file_.write(id, sizeof id);
    file_.write(jpeg);
}

void SwfTagWriter::defineBitsLossless(uint16_t bitmapId, const PalettedBitmap& bitmap) {
    // The bound keeps 7 bytes of the 32-bit length for the fields written ahead of the zlib data.
    if (bitmap.zlibData.size() > 0xFFFFFFFFu - 7) {
        throw Error("a page bitmap is too large for a SWF tag");
    }
    const std::vector<uint8_t> fields = losslessFields(bitmapId, bitmap);
    tagHeader(kDefineBitsLossless, static_cast<uint32_t>(fields.size() + bitmap.zlibData.size()),
              true);
    file_.write(fields);
    file_.write(bitmap.zlibData);
}

void SwfTagWriter::defineBitmapShape(uint16_t shapeId, uint16_t bitmapId, int32_t widthTwips,
                                     int32_t heightTwips, int bitmapWidth, int bitmapHeight) {
    BitWriter body;
    body.u16(shapeId);
    writeRect(body, 0, widthTwips, 0, heightTwips);

    body.u8(1);    // one fill style
    body.u8(0x41); // clipped bitmap, smoothed when scaled
    body.u16(bitmapId);
    // Scales one bitmap pixel to the shape's size per pixel. A 12000-twip-wide shape from a
    // 600-pixel-wide bitmap gives 20 twips per pixel across.
    writeMatrix(body, swfMatrix(double(widthTwips) / bitmapWidth, 0, 0,
                                double(heightTwips) / bitmapHeight, 0, 0));
    body.u8(0); // no line styles

    // One bit holds the only fill style index, 1. With no line styles, the line index takes zero
    // bits.
    body.bits(1, 4); // NumFillBits
    body.bits(0, 4); // NumLineBits

    // Clockwise on screen (y grows downwards), so fill style 1, on the right, is inside.
    ShapeRecordWriter records(body, 1, 0);
    // Moves the pen to the origin and selects fill 1. The four edges then end where they began,
    // which closes the rectangle.
    records.styleChange({Point{0, 0}, std::nullopt, 1, std::nullopt});
    records.straightEdge(widthTwips, 0);
    records.straightEdge(0, heightTwips);
    records.straightEdge(-widthTwips, 0);
    records.straightEdge(0, -heightTwips);
    records.end();
    tag(kDefineShape, body.bytes());
}

void SwfTagWriter::placeObject2(uint16_t characterId, uint16_t depth, uint16_t ratio) {
    // The name is qualified so that it calls the free function that builds the body, not this
    // member again.
    tag(kPlaceObject2, pdf2swf::placeObject2({characterId, depth, false, 0, ratio}));
}

void SwfTagWriter::removeObject2(uint16_t depth) {
    BitWriter body;
    body.u16(depth);
    tag(kRemoveObject2, body.bytes());
}

void SwfTagWriter::doActionStop() {
    tag(kDoAction, {0x07 /* ActionStop */, 0x00 /* ActionEndFlag */});
}

void SwfTagWriter::doAction(const std::vector<uint8_t>& actions) {
    std::vector<uint8_t> body = actions;
    body.push_back(0x00); // ActionEndFlag
    tag(kDoAction, body);
}

void SwfTagWriter::showFrame() {
    tag(kShowFrame, {});
}

void SwfTagWriter::end() {
    tag(kEnd, {});
}

void SwfTagWriter::tag(uint16_t code, const std::vector<uint8_t>& body) {
    if (body.size() > 0xFFFFFFFFu) {
        throw Error("a tag is too large for the format");
    }
    tagHeader(code, static_cast<uint32_t>(body.size()), false);
    file_.write(body);
}

void SwfTagWriter::bitmapTag(uint16_t code, const std::vector<uint8_t>& body) {
    if (body.size() > 0xFFFFFFFFu) {
        throw Error("a bitmap is too large for a SWF tag");
    }
    tagHeader(code, static_cast<uint32_t>(body.size()), true);
    file_.write(body);
}

void SwfTagWriter::appendTag(std::vector<uint8_t>& out, uint16_t code,
                             const std::vector<uint8_t>& body) {
    BitWriter header;
    // A length below 63 fits the low six bits. A 63 there marks the long form, so a 63-byte body
    // also takes the 32-bit length. For example, a 10-byte body with code 9 gives 9 << 6 | 10 =
    // 586.
    if (body.size() < 0x3F) {
        header.u16(static_cast<uint16_t>(code << 6 | body.size()));
    } else {
        header.u16(static_cast<uint16_t>(code << 6 | 0x3F));
        header.u32(static_cast<uint32_t>(body.size()));
    }
    out.insert(out.end(), header.bytes().begin(), header.bytes().end());
    out.insert(out.end(), body.begin(), body.end());
}

// The code goes in the top ten bits. forceLong gives the 6-byte header even to short bodies, as
// bitmap tags need.
void SwfTagWriter::tagHeader(uint16_t code, uint32_t length, bool forceLong) {
    BitWriter out;
    if (length < 0x3F && !forceLong) {
        out.u16(static_cast<uint16_t>(code << 6 | length));
    } else {
        out.u16(static_cast<uint16_t>(code << 6 | 0x3F));
        out.u32(length);
    }
    file_.write(out.bytes());
}

} // namespace pdf2swf
