/*
 * Serialises a TextDefinition as a DefineText2 body. A first pass finds the widest glyph index and
 * advance, which fix the two field widths. A second pass writes each record and states only the
 * style fields that differ from the record before. It splits records longer than a count byte can
 * hold. paddedAdvanceBits is shared so that the layout side can choose advances for the same
 * padded width.
 */
#include "text_writer.h"

#include "bit_writer.h"
#include "error.h"
#include "matrix.h"
#include "rect.h"

#include <algorithm>
#include <limits>

namespace pdf2swf {

namespace {

// A record counts its glyphs in one byte.
constexpr size_t kMaxRecordGlyphs = 255;

// X and y offsets go in signed 16-bit fields, and anything outside that range throws rather than
// wrapping.
int16_t offset16(int32_t value) {
    if (value < std::numeric_limits<int16_t>::min() ||
        value > std::numeric_limits<int16_t>::max()) {
        throw Error("text writer: a glyph offset does not fit 16 bits");
    }
    return static_cast<int16_t>(value);
}

} // namespace

int paddedAdvanceBits(int glyphBits, int advanceBits) {
    // Widens the advance until index plus advance is a multiple of 8, capped at 32. With 5 index
    // bits and 9 advance bits, (5 + 9) % 8 = 6, so 2 bits are added and the advance takes 11.
    return std::min(32, advanceBits + (8 - (glyphBits + advanceBits) % 8) % 8);
}

std::vector<uint8_t> TextWriter::defineText2(const TextDefinition& text) {
    // Both widths start at 1, so a text whose entries are all zero still gets fields one bit wide.
    int glyphBits = 1;
    int advanceBits = 1;
    for (const TextRecord& record : text.records) {
        for (const TextGlyphEntry& glyph : record.glyphs) {
            glyphBits = std::max(glyphBits, BitWriter::unsignedBitsNeeded(glyph.index));
            advanceBits = std::max(advanceBits, BitWriter::signedBitsNeeded(glyph.advance));
        }
    }
    advanceBits = paddedAdvanceBits(glyphBits, advanceBits);

    BitWriter body;
    body.u16(text.textId);
    writeRect(body, text.bounds.xMin, text.bounds.xMax, text.bounds.yMin, text.bounds.yMax);
    writeMatrix(body, text.matrix);
    body.u8(static_cast<uint8_t>(glyphBits));
    body.u8(static_cast<uint8_t>(advanceBits));

    const TextRecord* previous = nullptr;
    int32_t pen = 0; // where the last record's advances leave the next glyph
    for (const TextRecord& record : text.records) {
        // An empty record writes nothing and leaves previous and pen unchanged, so the next record
        // compares with the last one actually written.
        if (record.glyphs.empty()) {
            continue;
        }
        const bool font =
            !previous || previous->fontId != record.fontId || previous->height != record.height;
        const bool color = !previous || previous->color != record.color;
        const bool y = !previous || previous->y != record.y;
        // A record that starts where the pen stands need not say its x.
        bool hasX = !previous || record.x != pen;
        int32_t x = record.x;
        // A record of 600 glyphs is written as parts of 255, 255 and 90. The later parts state no
        // x, because the advances carry the position on.
        for (size_t first = 0; first < record.glyphs.size(); first += kMaxRecordGlyphs) {
            const size_t count = std::min(kMaxRecordGlyphs, record.glyphs.size() - first);
            // Only the first part of a long record states its style: the rest continue it.
            const bool head = first == 0;
            body.bits(1, 1); // TextRecordType
            body.bits(0, 3); // StyleFlagsReserved
            body.bits(head && font ? 1 : 0, 1);
            body.bits(head && color ? 1 : 0, 1);
            body.bits(head && y ? 1 : 0, 1);
            body.bits(hasX ? 1 : 0, 1);
            if (head && font) {
                body.u16(record.fontId);
            }
            if (head && color) {
                body.u8(record.color.red);
                body.u8(record.color.green);
                body.u8(record.color.blue);
                body.u8(record.color.alpha);
            }
            if (hasX) {
                body.u16(static_cast<uint16_t>(offset16(x)));
            }
            if (head && y) {
                body.u16(static_cast<uint16_t>(offset16(record.y)));
            }
            if (head && font) {
                body.u16(record.height);
            }
            body.u8(static_cast<uint8_t>(count));
            for (size_t i = first; i < first + count; ++i) {
                body.bits(record.glyphs[i].index, glyphBits);
                body.signedBits(record.glyphs[i].advance, advanceBits);
                x += record.glyphs[i].advance;
            }
            // Each text record starts on a byte boundary.
            body.align();
            hasX = false;
        }
        pen = x;
        previous = &record;
    }
    body.u8(0); // EndOfRecordsFlag
    return body.bytes();
}

} // namespace pdf2swf
