#include "ListFiles.h"

#include "FileTests.h"
#include "platform/FileSystem.h"

#include <QDir>

namespace flintvale {

QStringList ListFiles(const QString& folder, const QString& pattern) {
    const QString base = folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
    QStringList names = platform::ListDirectory(folder, pattern, platform::EntryKind::Files);
    names.removeIf([&](const QString& name) { return !FileCanBeOpened(base + name); });
    return names;
}

} // namespace flintvale
