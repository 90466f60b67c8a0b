#pragma once

#include <QString>

namespace flintvale::platform {

// The current user's desktop folder when it exists, otherwise the home folder; without a
// trailing separator.
QString DesktopFolder();

} // namespace flintvale::platform
