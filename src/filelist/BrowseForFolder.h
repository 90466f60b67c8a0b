#pragma once

#include <QString>

namespace flintvale {

class Dialogs;

inline const QString PickFolderTitle = QStringLiteral("Please select folder:");

// The modal folder picker of the dialogs' window, opening on initialFolder when it exists:
// the chosen folder (a root with its trailing separator, any other folder without one), or
// the empty text when the user cancelled.
QString BrowseForFolder(Dialogs& dialogs, const QString& title, const QString& initialFolder);

} // namespace flintvale
