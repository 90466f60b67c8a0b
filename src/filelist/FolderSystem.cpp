/*
 * Implements FolderSystem on the platform file calls. NativeFolderSystem hands every caller the
 * same instance, which is built on the first call.
 */
#include "FolderSystem.h"

#include "platform/FileSystem.h"
#include "support/PathHelpers.h"

#include <QFileInfo>

#ifndef Q_OS_WIN
#include <QFile>
#include <sys/stat.h>
#endif

namespace flintvale {

namespace {

class Native : public FolderSystem {
public:
    bool isFolder(const QString& path) const override { return platform::IsFolder(path); }

    // The attribute query names the folder itself, so that a hidden folder's leading dot and
    // a link's own kind are seen.
    int attributes(const QString& path) const override {
        // A trailing separator is removed so the query names the folder itself, for example its
        // leading dot or a link's own kind.
        return platform::FileAttributes(WithoutTrailingSeparator(path));
    }

    bool isRoot(const QString& path) const override { return platform::IsDriveRoot(path); }

    QStringList subFolderNames(const QString& path) const override {
        return platform::ListDirectory(path, QStringLiteral("*"), platform::EntryKind::Folders);
    }

    QString identity(const QString& path) const override {
#ifdef Q_OS_WIN
        // Empty for a path that does not exist.
        return QFileInfo(path).canonicalFilePath();
#else
        struct stat st {};
        // stat follows links, so two links to one folder give the same device-and-inode text; a
        // failed call gives the empty text.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return {};
        return QString::number(st.st_dev) + QLatin1Char(':') + QString::number(st.st_ino);
#endif
    }
};

} // namespace

const FolderSystem& NativeFolderSystem() {
    static const Native system;
    return system;
}

} // namespace flintvale
