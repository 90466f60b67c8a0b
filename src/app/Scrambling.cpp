/*
 * A shift cipher over locale-encoded bytes. Scrambling adds each key byte to a text byte and wraps
 * into 1 to 255; unscrambling subtracts and wraps back. Both share walk, which cycles through the
 * key. Unscrambling first maps each character back to a byte.
 */
#include "Scrambling.h"

#include "support/EventPump.h"

#include <QByteArray>
#include <stdexcept>

namespace flintvale {

namespace {

constexpr int HighestCode = 255;

// A record stored through Windows' narrow registry calls and read back through the wide ones
// holds the codes 128 to 159 as the Windows-1252 characters they stand for there.
constexpr char16_t Windows1252From128[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int narrowCode(QChar ch) {
    const char16_t unicode = ch.unicode();
    // Codes up to 255 pass as they are, including 0, which the caller rejects.
    if (unicode <= HighestCode)
        return unicode;
    // Above 255 the character's table position gives the code, 128 plus its index; the table's
    // zero entries never match here.
    for (int i = 0; i < 32; ++i)
        if (Windows1252From128[i] == unicode)
            return 128 + i;
    throw std::invalid_argument("The scrambled text holds a character outside the codes 1 to 255");
}

QByteArray keyBytes(const QString& key) {
    const QByteArray bytes = key.toLocal8Bit();
    // The key must give at least one byte, since walk takes the key position modulo its size.
    if (bytes.isEmpty())
        throw std::invalid_argument("The scrambling key is empty");
    return bytes;
}

// Walks the codes with the key, one shift per code.
template <typename Shift>
QByteArray walk(const QByteArray& codes, const QByteArray& key, EventPump& pump, Shift shift) {
    QByteArray result(codes.size(), Qt::Uninitialized);
    qsizetype keyPosition = 0;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        // Pending events run once per byte, so other handlers may run in the middle of a walk.
        pump.letEventsRun();
        const int c = static_cast<unsigned char>(codes[i]);
        const int k = static_cast<unsigned char>(key[keyPosition]);
        keyPosition = (keyPosition + 1) % key.size();
        result[i] = static_cast<char>(shift(c, k));
    }
    return result;
}

} // namespace

QString ScrambleText(const QString& text, const QString& key, EventPump& pump) {
    const QByteArray codes = text.toLocal8Bit();
    if (codes.contains('\0'))
        throw std::invalid_argument("A text holding a NUL character cannot be scrambled");
    return QString::fromLatin1(walk(codes, keyBytes(key), pump, [](int c, int k) {
        const int r = c + k;
        // A sum above 255 wraps down by 255: 200 plus 100 gives 300, stored as 45.
        return r > HighestCode ? r - HighestCode : r;
    }));
}

QString ScrambleText(const QString& text, const QString& key) {
    QtEventPump pump;
    return ScrambleText(text, key, pump);
}

QString UnscrambleText(const QString& text, const QString& key, EventPump& pump) {
    QByteArray codes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = narrowCode(text[i]);
        if (code < 1)
            throw std::invalid_argument("The scrambled text holds a NUL character");
        codes[i] = static_cast<char>(code);
    }
    return QString::fromLocal8Bit(walk(codes, keyBytes(key), pump, [](int c, int k) {
        const int r = c - k;
        // Undoes the wrap: 45 minus 100 gives -55, raised by 255 back to 200.
        return r < 1 ? r + HighestCode : r;
    }));
}

QString UnscrambleText(const QString& text, const QString& key) {
    QtEventPump pump;
    return UnscrambleText(text, key, pump);
}

} // namespace flintvale
