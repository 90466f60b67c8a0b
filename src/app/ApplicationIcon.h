#pragma once

#include <QIcon>

namespace flintvale {

// The program's icon at 32, 48, 128 and 256 pixels, built into the program.
QIcon ApplicationIcon();

} // namespace flintvale
