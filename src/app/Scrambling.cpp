#include "Scrambling.h"

#include "support/EventPump.h"

#include <QByteArray>
#include <stdexcept>

namespace flintvale {

namespace {

constexpr int HighestCode = 255;

QByteArray keyBytes(const QString& key) {
    const QByteArray bytes = key.toLocal8Bit();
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
        return r > HighestCode ? r - HighestCode : r;
    }));
}

QString ScrambleText(const QString& text, const QString& key) {
    QtEventPump pump;
    return ScrambleText(text, key, pump);
}

QString UnscrambleText(const QString& text, const QString& key, EventPump& pump) {
    for (const QChar ch : text)
        if (ch.unicode() < 1 || ch.unicode() > HighestCode)
            throw std::invalid_argument("The scrambled text holds a character outside the codes "
                                        "1 to 255");
    const QByteArray codes = text.toLatin1();
    return QString::fromLocal8Bit(walk(codes, keyBytes(key), pump, [](int c, int k) {
        const int r = c - k;
        return r < 1 ? r + HighestCode : r;
    }));
}

QString UnscrambleText(const QString& text, const QString& key) {
    QtEventPump pump;
    return UnscrambleText(text, key, pump);
}

} // namespace flintvale
