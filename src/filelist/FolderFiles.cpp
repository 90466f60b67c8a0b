#include "FolderFiles.h"

#include "FileList.h"
#include "FileTests.h"
#include "ListFiles.h"
#include "platform/FileSystem.h"
#include "support/EventPump.h"
#include "support/PathHelpers.h"
#include "support/StepGuard.h"

#include <QDir>

namespace flintvale {

namespace {

constexpr int ArchiveAndHidden = platform::Archive | platform::Hidden;

} // namespace

QString AdmittedFolderFile(const QString& folder, const QString& name, StepGuard& guard) {
    if (guard.testToLeave(126, [&] { return name.startsWith(QLatin1Char('~')); }))
        return {};
    QString path;
    guard.step(128, [&] { path = folder + QDir::separator() + name; });
    if (guard.testToLeave(130, [&] { return !FileCanBeOpened(path); }))
        return {};
    if (guard.testToLeave(132, [&] { return platform::FileAttributes(path) == ArchiveAndHidden; }))
        return {};
    return NormalizeBackslashes(path);
}

int AppendFolderFiles(FileList& list, const QStringList& folders, const QString& pattern,
                      StepGuard& guard, EventPump& pump) {
    int listed = 0;
    for (const QString& gathered : folders) {
        const QString folder = platform::IsDriveRoot(gathered) ? gathered : gathered.chopped(1);
        QStringList names;
        guard.step(122, [&] { names = ListFiles(folder, pattern); });
        listed += static_cast<int>(names.size());
        for (const QString& name : names) {
            const QString path = AdmittedFolderFile(folder, name, guard);
            if (!path.isEmpty())
                guard.step(134, [&] { list.add(path); });
            pump.letEventsRun();
        }
        pump.letEventsRun();
    }
    return listed;
}

} // namespace flintvale
