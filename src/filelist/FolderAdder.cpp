/*
 * Runs the add-folder flow under a step guard. It asks for an extension and then a folder, keeping
 * both in the settings. It gathers the folder tree, and AppendFolderFiles appends the matching
 * files while the window pointer is busy. A flag refuses a second run while one is in progress.
 */
#include "FolderAdder.h"

#include "BrowseForFolder.h"
#include "FolderFiles.h"
#include "SubFolders.h"
#include "support/Dialogs.h"
#include "support/PathHelpers.h"
#include "support/SettingsStore.h"
#include "support/StepGuard.h"
#include "support/WindowPointer.h"

#include <QDir>
#include <QScopeGuard>

namespace flintvale {

QString ExtensionFromAnswer(const QString& answer) {
    // "*.pdf" starts at 1 and then skips the dot, giving "pdf"; "..txt" gives "txt"; "*" stays
    // "*".
    qsizetype start = answer.startsWith(QLatin1String("*.")) ? 1 : 0;
    while (start < answer.size() && answer[start] == QLatin1Char('.'))
        ++start;
    return answer.mid(start);
}

QString NoFileFoundMessage(const QString& folder, const QString& pattern) {
    return QStringLiteral("No file matching %1 was found in %2 or in any folder below it.")
        .arg(pattern, folder);
}

FolderAdder::FolderAdder(Dialogs& dialogs, SettingsStore& settings, WindowPointer& pointer,
                         FileList& list, EventPump& pump)
    : m_dialogs(dialogs)
    , m_settings(settings)
    , m_pointer(pointer)
    , m_list(list)
    , m_pump(pump) {}

// A click while a scan lets events run is refused: a scan inside a scan would list the same
// folders into the list twice and end the busy state of the outer one.
void FolderAdder::run() {
    if (m_scanning)
        return;
    m_scanning = true;
    // Clears the flag on every way out: each early return and any exception.
    const auto scanOver = qScopeGuard([this] { m_scanning = false; });
    StepGuard guard(m_dialogs, AddFolderLocation);
    QString extension;
    guard.step(100, [&] {
        extension = ExtensionFromAnswer(
            m_dialogs.input(ExtensionPrompt, {}, m_settings.get(ExtensionKey, DefaultExtension)));
        // A blank or cancelled answer leaves the stored extension as it was.
        if (!extension.isEmpty())
            m_settings.save(ExtensionKey, extension);
    });
    // An empty extension ends the run before any folder is asked for.
    if (guard.testToLeave(102, [&] { return extension.isEmpty(); }))
        return;
    QString chosen;
    guard.step(104, [&] {
        chosen = BrowseForFolder(m_dialogs, PickFolderTitle, m_settings.get(LastFolderKey));
    });
    if (guard.testToLeave(106, [&] { return chosen.isEmpty(); }))
        return;
    guard.step(333, [&] { m_lastFolder = chosen; });
    guard.step(334, [&] { m_settings.save(LastFolderKey, m_lastFolder); });
    guard.step(112, [&] { m_pointer.beginBusy(); });
    QStringList folders;
    guard.step(114, [&] { folders = {NormalizeBackslashes(chosen + QDir::separator())}; });
    guard.step(116, [&] { GetSubDirectories2016(folders, true, m_dialogs, m_pump); });
    // The extension "*" gives "*.*", which matches every name.
    const QString pattern = QStringLiteral("*.") + extension;
    const int listed = AppendFolderFiles(m_list, folders, pattern, guard, m_pump);
    guard.step(136, [&] { m_pointer.endBusy(); });
    // The count includes files that were listed but not admitted, so the message only appears when
    // nothing matched at all.
    if (listed == 0)
        guard.step(138, [&] { m_dialogs.message(NoFileFoundMessage(chosen, pattern)); });
}

} // namespace flintvale
