/*
 * Turns gathered folders into list entries. Each folder is listed with its attributes, and each
 * file passes through the admission tests. The admitted paths of a folder are appended in one
 * insertion, and events run between files and between folders.
 */
#include "FolderFiles.h"

#include "FileList.h"
#include "ListFiles.h"
#include "platform/FileSystem.h"
#include "support/EventPump.h"
#include "support/PathHelpers.h"
#include "support/StepGuard.h"

#include <QDir>

namespace flintvale {

namespace {

// Compared for exact equality: a file with only these two bits is left out, but one that also has
// another bit stays.
constexpr int ArchiveAndHidden = platform::Archive | platform::Hidden;

} // namespace

QString ScannedFolderPrefix(const QString& folder) {
    return NormalizeBackslashes(folder + QDir::separator());
}

QString AdmittedFolderFile(const QString& prefix, const platform::ListedFile& file,
                           StepGuard& guard) {
    if (guard.testToLeave(126, [&] { return file.name.startsWith(QLatin1Char('~')); }))
        return {};
    QString path;
    // The path is built before the attribute test, so that test only decides whether it is kept.
    guard.step(128, [&] { path = prefix + file.name; });
    if (guard.testToLeave(132, [&] { return file.attributes == ArchiveAndHidden; }))
        return {};
    return path;
}

int AppendFolderFiles(FileList& list, const QStringList& folders, const QString& pattern,
                      StepGuard& guard, EventPump& pump) {
    int listed = 0;
    for (const QString& gathered : folders) {
        // A drive root keeps its trailing separator; any other folder loses it before listing.
        const QString folder = platform::IsDriveRoot(gathered) ? gathered : gathered.chopped(1);
        QList<platform::ListedFile> files;
        guard.step(122, [&] { files = ListFilesWithAttributes(folder, pattern); });
        // Every listed file is counted before the admission tests run.
        listed += static_cast<int>(files.size());
        // A folder's files join the list together: one insertion for the view to lay out.
        QStringList admitted;
        admitted.reserve(files.size());
        const QString prefix = ScannedFolderPrefix(folder);
        for (const platform::ListedFile& file : files) {
            const QString path = AdmittedFolderFile(prefix, file, guard);
            if (!path.isEmpty())
                admitted.append(path);
            pump.letEventsRun();
        }
        // An empty folder adds nothing, because the list ignores an empty append.
        guard.step(134, [&] { list.add(admitted); });
        pump.letEventsRun();
    }
    return listed;
}

} // namespace flintvale
