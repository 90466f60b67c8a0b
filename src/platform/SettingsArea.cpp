/*
 * Opens an application's QSettings store: a registry key on Windows when no root is given,
 * otherwise an INI file named after the application, in root or the user's configuration folder.
 */
#include "SettingsArea.h"

#include <QStandardPaths>

namespace flintvale::platform {

std::unique_ptr<QSettings> OpenSettingsArea(const QString& application, const QString& root) {
#ifdef Q_OS_WIN
    if (root.isEmpty())
        return std::make_unique<QSettings>(
            QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\") +
                application,
            QSettings::NativeFormat);
#endif
    // On Windows this is reached only with a root, so tests get an INI file there too.
    const QString folder =
        root.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                       : root;
    return std::make_unique<QSettings>(
        folder + QLatin1Char('/') + application + QStringLiteral(".ini"), QSettings::IniFormat);
}

} // namespace flintvale::platform
