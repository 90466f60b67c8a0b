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

namespace flintvale {

FolderAdder::FolderAdder(Dialogs& dialogs, SettingsStore& settings, WindowPointer& pointer,
                         FileList& list, EventPump& pump)
    : m_dialogs(dialogs)
    , m_settings(settings)
    , m_pointer(pointer)
    , m_list(list)
    , m_pump(pump) {}

void FolderAdder::run() {
    StepGuard guard(m_dialogs, AddFolderLocation);
    QString extension;
    guard.step(100, [&] {
        extension =
            m_dialogs.input(ExtensionPrompt, {}, m_settings.get(ExtensionKey, DefaultExtension));
        if (!extension.isEmpty())
            m_settings.save(ExtensionKey, extension);
    });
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
    guard.step(112, [&] { m_pointer.setPointer(WindowPointer::Hourglass); });
    QStringList folders;
    guard.step(114, [&] { folders = {NormalizeBackslashes(chosen + QDir::separator())}; });
    guard.step(116, [&] { GetSubDirectories2016(folders, true, m_dialogs, m_pump); });
    AppendFolderFiles(m_list, folders, QStringLiteral("*.") + extension, guard, m_pump);
    guard.step(136, [&] { m_pointer.setPointer(WindowPointer::Default); });
}

} // namespace flintvale
