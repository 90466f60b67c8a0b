#include "SubFolders.h"

#include "FileTests.h"
#include "platform/FileSystem.h"
#include "platform/PlatformError.h"
#include "support/EventPump.h"
#include "support/StepGuard.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <exception>

namespace flintvale {

namespace {

constexpr int HiddenSystemFolder = 22;
constexpr int HiddenSystemLink = 1046;
constexpr qsizetype PathLimit = 260;

class Gatherer {
public:
    Gatherer(Dialogs& dialogs, EventPump& pump, const FolderSystem& system)
        : m_dialogs(dialogs)
        , m_pump(pump)
        , m_system(system) {}

    void gather(QStringList& folders, bool recurse) {
        for (const QString& folder : folders)
            remember(folder);
        gatherBelow(folders, recurse);
    }

private:
    void gatherBelow(QStringList& folders, bool recurse) {
        StepGuard guard(m_dialogs, SubFoldersLocation);
        // Each level lets events run once whatever its size; within it, once a slice has passed.
        m_pump.runPending();
        QStringList found;
        const QStringList examined = folders;
        for (const QString& folder : examined) {
            if (guard.testToLeave(108, [&] { return !isFolder(folder); }))
                continue;
            if (guard.testToLeave(110, [&] { return folder.size() >= PathLimit; }))
                continue;
            guard.step(114, [&] { m_pump.letEventsRun(); });
            if (guard.testToLeave(116, [&] { return !enterable(folder); }))
                continue;
            listSubFolders(folders, folder, found);
        }
        if (guard.test(150, [&] { return recurse && !found.isEmpty(); }))
            gatherBelow(found, recurse);
        for (const QString& subFolder : found) {
            if (!guard.test(154, [&] { return isFolder(subFolder); }))
                continue;
            guard.step(156, [&] { m_pump.letEventsRun(); });
            if (guard.test(158, [&] { return enterable(subFolder); }))
                guard.step(160, [&] { folders.append(subFolder); });
        }
    }

    // A folder that cannot be listed for want of permission, or that has gone, leaves the
    // collection; any other failure leaves it in. Neither shows a message.
    void listSubFolders(QStringList& folders, const QString& folder, QStringList& found) {
        try {
            const QStringList names = m_system.subFolderNames(folder);
            for (const QString& name : names) {
                m_pump.letEventsRun();
                if (!AcceptsSubFolderName(name))
                    continue;
                const QString subFolder = folder + name + QDir::separator();
                if (remember(subFolder))
                    found.append(subFolder);
            }
        } catch (const PlatformError& error) {
            if (error.number() == PlatformError::PermissionDenied ||
                error.number() == PlatformError::PathNotFound)
                folders.removeOne(folder);
        } catch (const std::exception&) {
        }
    }

    // Whether a folder is there, and its attributes, are asked when it is examined and again as
    // the gathering returns through each level above it: each is looked up once per gathering.
    bool isFolder(const QString& path) {
        if (m_folders.contains(path))
            return true;
        if (!m_system.isFolder(path))
            return false;
        m_folders.insert(path);
        return true;
    }

    bool enterable(const QString& folder) {
        if (m_system.isRoot(folder))
            return true;
        auto known = m_attributes.constFind(folder);
        if (known == m_attributes.cend())
            known = m_attributes.insert(folder, m_system.attributes(folder));
        return IsEnterableFolder(*known, false);
    }

    // False when the folder was gathered before under this or another path.
    bool remember(const QString& folder) {
        const QString identity = m_system.identity(folder);
        if (identity.isEmpty())
            return true;
        if (m_seen.contains(identity))
            return false;
        m_seen.insert(identity);
        return true;
    }

    Dialogs& m_dialogs;
    EventPump& m_pump;
    const FolderSystem& m_system;
    QSet<QString> m_seen;
    QHash<QString, int> m_attributes;
    QSet<QString> m_folders;
};

} // namespace

bool IsEnterableFolder(int attributes, bool isRoot) {
    return isRoot || (attributes != HiddenSystemFolder && attributes != HiddenSystemLink);
}

bool AcceptsSubFolderName(const QString& name) {
    return name.size() < PathLimit && !HasBadCharacters(name) && !name.contains(QLatin1Char('?')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

void GetSubDirectories2016(QStringList& folders, bool recurse, Dialogs& dialogs, EventPump& pump,
                           const FolderSystem& system) {
    Gatherer(dialogs, pump, system).gather(folders, recurse);
}

} // namespace flintvale
