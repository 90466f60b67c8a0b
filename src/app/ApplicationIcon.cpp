/*
 * Builds one icon from four built-in PNG resources, each registered under its own size.
 */
#include "ApplicationIcon.h"

namespace flintvale {

QIcon ApplicationIcon() {
    QIcon icon;
    for (const int size : {32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/flintvale-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace flintvale
