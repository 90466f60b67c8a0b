#pragma once

#include "platform/FileSystem.h"

#include <QString>
#include <QStringList>

namespace flintvale {

class EventPump;
class FileList;
class StepGuard;

// What the paths of a scanned folder's files begin with: the folder and a separator, passed
// through NormalizeBackslashes. A file name holds no separator, so a path joined to it needs
// nothing more.
QString ScannedFolderPrefix(const QString& folder);

// The path under which a file that a folder scan listed (the listing has left out what cannot
// be opened) joins the list, or the empty text when the file is left out: a name beginning with
// "~", or attributes that are exactly archive and hidden. Each step runs under the guard with
// its label.
QString AdmittedFolderFile(const QString& prefix, const platform::ListedFile& file,
                           StepGuard& guard);

// Appends the admitted files of each gathered folder (each ending with a separator) that
// match pattern, folder by folder (a folder's files at once), and returns how many files were
// listed, admitted or not. Lets pending events run now and then, so that the window keeps answering
// through long lists.
int AppendFolderFiles(FileList& list, const QStringList& folders, const QString& pattern,
                      StepGuard& guard, EventPump& pump);

} // namespace flintvale
