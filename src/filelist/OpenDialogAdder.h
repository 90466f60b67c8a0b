#pragma once

#include <QString>
#include <QStringList>

namespace flintvale {

class Dialogs;
class FileList;

inline const QString AddFilesLocation =
    QStringLiteral("in Brackmoor2021/08/31.Form1.PushButton3_Click ");
inline const QString AddFilesTitle =
    QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
inline const QString PdfFilter = QStringLiteral("PDF Files (*.pdf)");
inline const QString TooManyFilesMessage =
    QStringLiteral("You've selected too many files to add.\r\rPlease try adding via the \"Add "
                   "All\" button.");
inline const QString BadNameMessageEnd =
    QStringLiteral("was not added because it has bad characters in the filename.");

// The most characters a selection may take in the classic form of a multiple selection: the
// folder, then each name, all separated by one character.
constexpr qsizetype SelectionLimit = 30000;

qsizetype ClassicSelectionLength(const QStringList& paths);

// "Add PDF File(s)": one chosen file joins the list exactly as the dialog returned it; of
// several, each whose name the attribute query can see joins, the others are named in a
// message.
void AddFilesThroughOpenDialog(Dialogs& dialogs, FileList& list);

} // namespace flintvale
