/*
 * Lists a folder's readable files through platform::ListReadableFiles. ListFiles keeps only the
 * names, in the order they were listed.
 */
#include "ListFiles.h"

namespace flintvale {

QStringList ListFiles(const QString& folder, const QString& pattern) {
    QStringList names;
    for (const platform::ListedFile& file : ListFilesWithAttributes(folder, pattern))
        names.append(file.name);
    return names;
}

QList<platform::ListedFile> ListFilesWithAttributes(const QString& folder, const QString& pattern) {
    return platform::ListReadableFiles(folder, pattern);
}

} // namespace flintvale
