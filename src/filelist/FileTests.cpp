/*
 * Checks whether a candidate file may join the list, relying on platform queries.
 */
#include "FileTests.h"

#include "platform/FileSystem.h"
#include "platform/PlatformError.h"

namespace flintvale {

bool FileCanBeOpened(const QString& path) {
    return platform::CanOpenForReading(path);
}

bool IsBadFileName(const QString& path) {
    // Any PlatformError from the attribute query counts as a bad name; the attributes themselves
    // are not used.
    try {
        platform::FileAttributes(path);
        return false;
    } catch (const PlatformError&) {
        return true;
    }
}

bool HasBadCharacters(const QString& name) {
    if (!platform::CanCarryInNarrowEncoding(name))
        return true;
    for (const QChar c : name) {
        const auto code = c.unicode();
        // Each UTF-16 unit is checked; "a?b" is refused because of its "?".
        if (code < 32 || (code >= 127 && code <= 159) || c == QLatin1Char('?'))
            return true;
    }
    return false;
}

} // namespace flintvale
