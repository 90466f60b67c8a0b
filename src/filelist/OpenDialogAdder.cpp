/*
 * Runs the add-files flow through the open dialog under a step guard. It refuses a selection that
 * is too long in the classic form. One file is added exactly as chosen; several are rebuilt,
 * normalized and tested one by one.
 */
#include "OpenDialogAdder.h"

#include "FileList.h"
#include "FileTests.h"
#include "support/Dialogs.h"
#include "support/PathHelpers.h"
#include "support/StepGuard.h"

#include <QDir>

namespace flintvale {

qsizetype ClassicSelectionLength(const QStringList& paths) {
    if (paths.size() == 1)
        return paths.constFirst().size();
    // For a folder "D:\docs" (7 characters) with "a.pdf" and "bb.pdf": 7 + 6 + 7 gives 20; an
    // empty selection gives 0.
    qsizetype length = paths.isEmpty() ? 0 : FolderOf(paths.constFirst()).size();
    for (const QString& path : paths)
        length += 1 + FileNameOf(path).size();
    return length;
}

void AddFilesThroughOpenDialog(Dialogs& dialogs, FileList& list) {
    StepGuard guard(dialogs, AddFilesLocation);
    QStringList chosen;
    guard.step(112, [&] { chosen = dialogs.openFiles(AddFilesTitle, PdfFilter); });
    // The length test comes before the empty test and runs outside the guard.
    if (ClassicSelectionLength(chosen) > SelectionLimit) {
        dialogs.message(TooManyFilesMessage);
        return;
    }
    if (guard.testToLeave(114, [&] { return chosen.isEmpty(); }))
        return;
    if (guard.test(118, [&] { return chosen.size() == 1; })) {
        // A single file is added without the bad-name test.
        guard.step(120, [&] { list.add(chosen.constFirst()); });
        return;
    }
    for (const QString& each : chosen) {
        QString path;
        guard.step(136, [&] { path = FolderOf(each) + QDir::separator() + FileNameOf(each); });
        guard.step(138, [&] { path = NormalizeBackslashes(path); });
        // A path that fails the test is named in a message, and the remaining files are still
        // handled.
        if (guard.test(140, [&] { return IsBadFileName(path); }))
            guard.step(142,
                       [&] { dialogs.message(path + QStringLiteral("\r\r") + BadNameMessageEnd); });
        else
            guard.step(144, [&] { list.add(path); });
    }
}

} // namespace flintvale
