#include "DesktopFolder.h"

#include "PlatformError.h"

#include <QDir>
#include <QStandardPaths>

namespace flintvale::platform {

QString DesktopFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty())
        throw PlatformError(PlatformError::PathNotFound,
                            QStringLiteral("The desktop folder of this user is unknown"));
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

} // namespace flintvale::platform
