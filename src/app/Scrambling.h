#pragma once

#include <QString>

namespace flintvale {

class EventPump;

// The key the sample record is kept scrambled with.
inline const QString SampleRecordKey = QStringLiteral("quorvyne");

// Shifts every byte of the text's narrow (locale) encoding up by the matching key character,
// wrapping within 1 to 255, and returns one character per resulting code (U+0001 to U+00FF).
// Pending events run as the walk goes. Throws std::invalid_argument for an empty key or a text
// holding NUL, which the codes 1 to 255 cannot carry.
QString ScrambleText(const QString& text, const QString& key, EventPump& pump);
QString ScrambleText(const QString& text, const QString& key);

// The inverse of ScrambleText. The Windows-1252 characters for the codes 128 to 159 (U+20AC and
// the like) are read as those codes. Throws std::invalid_argument for an empty key or any other
// character outside U+0001 to U+00FF, which scrambling never produces.
QString UnscrambleText(const QString& text, const QString& key, EventPump& pump);
QString UnscrambleText(const QString& text, const QString& key);

} // namespace flintvale
