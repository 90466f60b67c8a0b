/*
 * Reads a cursor file's hot spot from its little-endian header and first directory entry.
 */
#include "CursorFile.h"

#include <QtEndian>

namespace flintvale {

namespace {

constexpr qsizetype HeaderSize = 6;
constexpr qsizetype EntrySize = 16;
constexpr quint16 CursorType = 2;

quint16 word(const QByteArray& data, qsizetype offset) {
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

} // namespace

std::optional<QPoint> CursorHotSpot(const QByteArray& data) {
    // Data shorter than the 6-byte header plus one 16-byte entry gives no value, so the reads
    // below stay inside it.
    if (data.size() < HeaderSize + EntrySize)
        return std::nullopt;
    // Reserved word 0, type 2 and at least one image; anything else is not a cursor file.
    if (word(data, 0) != 0 || word(data, 2) != CursorType || word(data, 4) == 0)
        return std::nullopt;
    return QPoint(word(data, HeaderSize + 4), word(data, HeaderSize + 6));
}

} // namespace flintvale
