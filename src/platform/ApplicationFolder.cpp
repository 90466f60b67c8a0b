/*
 * Turns the executable's folder into a path using the platform's native separators.
 */
#include "ApplicationFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace flintvale::platform {

QString ApplicationFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

} // namespace flintvale::platform
