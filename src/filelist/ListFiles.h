#pragma once

#include "platform/FileSystem.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace flintvale {

// The names of the openable files in folder that match the case-blind wildcard pattern
// ("*", "?"; "*.*" matches every name), hidden ones included and folders left out, in the
// order the file system lists them. Failures of the listing pass to the caller.
QStringList ListFiles(const QString& folder, const QString& pattern);

// The same files with their attributes, for the admission tests of a folder scan.
QList<platform::ListedFile> ListFilesWithAttributes(const QString& folder, const QString& pattern);

} // namespace flintvale
