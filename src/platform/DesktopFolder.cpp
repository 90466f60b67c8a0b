#include "DesktopFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace flintvale::platform {

QString DesktopFolder() {
    // Servers and minimal desktops often have no desktop folder; results then go home.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

} // namespace flintvale::platform
