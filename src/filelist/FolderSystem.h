#pragma once

#include <QString>
#include <QStringList>

namespace flintvale {

// What gathering a folder tree needs to know of a folder.
class FolderSystem {
public:
    virtual ~FolderSystem() = default;

    virtual bool isFolder(const QString& path) const = 0;
    // The attribute bits of platform::Attribute; throws PlatformError when they cannot be read.
    virtual int attributes(const QString& path) const = 0;
    virtual bool isRoot(const QString& path) const = 0;
    // In the order the file system lists them; throws PlatformError when the folder cannot be
    // listed.
    virtual QStringList subFolderNames(const QString& path) const = 0;
    // Equal for every path that reaches the same folder, links followed; empty when unknown.
    virtual QString identity(const QString& path) const = 0;
};

// The file system of this machine. Folder paths may end with a separator.
const FolderSystem& NativeFolderSystem();

} // namespace flintvale
