/*
 * Turns failures into PlatformError values, mapping C errno codes onto the runtime's numbers with
 * a description that names the path.
 */
#include "PlatformError.h"

#include <cerrno>
#include <cstring>

namespace flintvale {

PlatformError::PlatformError(int number, const QString& description)
    : std::runtime_error(description.toStdString())
    , m_number(number) {}

PlatformError PlatformError::fromErrno(int errnoValue, const QString& path) {
    // Two errno codes map to 70 and two to 76; any other falls to 75 with the system's own text,
    // so 53 never comes from here.
    switch (errnoValue) {
    case EACCES:
    case EPERM:
        return {PermissionDenied, QStringLiteral("Permission denied: %1").arg(path)};
    case ENOENT:
    case ENOTDIR:
        return {PathNotFound, QStringLiteral("Path not found: %1").arg(path)};
    default:
        return {PathFileAccessError, QStringLiteral("%1: %2").arg(
                                         QString::fromLocal8Bit(std::strerror(errnoValue)), path)};
    }
}

} // namespace flintvale
