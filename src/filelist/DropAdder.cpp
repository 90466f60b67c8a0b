/*
 * Adds dropped paths one by one under a step guard. A file is appended directly. A folder has its
 * subfolders gathered and then all of its files appended through AppendFolderFiles.
 */
#include "DropAdder.h"

#include "FileList.h"
#include "FolderFiles.h"
#include "SubFolders.h"
#include "platform/FileSystem.h"
#include "support/PathHelpers.h"
#include "support/StepGuard.h"

#include <QDir>
#include <optional>

namespace flintvale {

void AddDroppedPaths(const QStringList& paths, FileList& list, Dialogs& dialogs, EventPump& pump) {
    StepGuard guard(dialogs, DropLocation);
    for (const QString& path : paths) {
        std::optional<bool> isFolder;
        guard.step(100,
                   [&] { isFolder = (platform::FileAttributes(path) & platform::Directory) != 0; });
        // Left unset when the step at 100 failed and was reported, so the path is skipped.
        if (!isFolder)
            continue;
        if (!*isFolder) {
            guard.step(102, [&] { list.add(path); });
            continue;
        }
        // Gathering and listing take folders ending with a separator; the pattern "*.*" admits
        // every name.
        QStringList folders{NormalizeBackslashes(path + QDir::separator())};
        guard.step(116, [&] { GetSubDirectories2016(folders, true, dialogs, pump); });
        AppendFolderFiles(list, folders, QStringLiteral("*.*"), guard, pump);
    }
}

} // namespace flintvale
