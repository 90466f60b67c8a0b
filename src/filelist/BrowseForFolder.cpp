/*
 * Hands the title and starting folder to the dialogs object's folder picker unchanged.
 */
#include "BrowseForFolder.h"

#include "support/Dialogs.h"

namespace flintvale {

QString BrowseForFolder(Dialogs& dialogs, const QString& title, const QString& initialFolder) {
    return dialogs.pickFolder(title, initialFolder);
}

} // namespace flintvale
