#pragma once

#include <QString>

namespace flintvale::platform {

// The current user's desktop folder, without a trailing separator. Throws PlatformError when
// the desktop cannot tell one.
QString DesktopFolder();

} // namespace flintvale::platform
