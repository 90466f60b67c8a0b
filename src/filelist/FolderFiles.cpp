#include "FolderFiles.h"

#include "FileList.h"
#include "FileTests.h"
#include "ListFiles.h"
#include "convert/PathHelpers.h"
#include "platform/FileSystem.h"
#include "support/StepGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

namespace flintvale {

namespace {

constexpr int ArchiveAndHidden = platform::Archive | platform::Hidden;

// Lets events run when a while has passed since they last ran.
class EventPump {
public:
    EventPump() { m_since.start(); }

    void poll() {
        if (m_since.elapsed() < IntervalMs)
            return;
        QCoreApplication::processEvents();
        m_since.restart();
    }

private:
    static constexpr qint64 IntervalMs = 30;
    QElapsedTimer m_since;
};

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
                      StepGuard& guard) {
    EventPump pump;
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
            pump.poll();
        }
        pump.poll();
    }
    return listed;
}

} // namespace flintvale
