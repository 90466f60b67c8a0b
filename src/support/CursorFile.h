#pragma once

#include <QByteArray>
#include <QPoint>
#include <optional>

namespace flintvale {

// The hot spot of a Windows cursor file (.CUR): the first directory entry keeps it where an
// icon keeps its planes and bit count. No value when the data is not a cursor file.
std::optional<QPoint> CursorHotSpot(const QByteArray& data);

} // namespace flintvale
