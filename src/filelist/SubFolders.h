#pragma once

#include "FolderSystem.h"

#include <QString>
#include <QStringList>

namespace flintvale {

class Dialogs;
class EventPump;

inline const QString SubFoldersLocation =
    QStringLiteral("in Wrenfield2021/08/31.AddFolder.GetSubDirectories2016 ");

// Folders with these exact attributes (hidden system folders, and such links) are neither
// listed nor entered, unless they are a drive's root.
bool IsEnterableFolder(int attributes, bool isRoot);

// Whether a listed sub-folder name may be gathered.
bool AcceptsSubFolderName(const QString& name);

// Appends to folders (each ending with a separator) every folder below them, breadth first:
// all their sub-folders in listing order, then all folders one level deeper, and so on. A
// folder that refuses listing for want of permission, or has vanished, is dropped without a
// message; a folder already gathered under another path (through a link) is not gathered
// again, so link loops end. Lets pending events run as each level of folders begins, and offers
// them a turn for every folder examined and every sub-folder name read, taken once a time slice
// has passed (EventPump::letEventsRun).
void GetSubDirectories2016(QStringList& folders, bool recurse, Dialogs& dialogs, EventPump& pump,
                           const FolderSystem& system = NativeFolderSystem());

} // namespace flintvale
