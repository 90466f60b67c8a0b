#pragma once

#include <QString>
#include <QStringList>

namespace flintvale {

class Dialogs;
class EventPump;
class FileList;

inline const QString DropLocation =
    QStringLiteral("in Brackmoor2021/08/31.Form1.ListView1_OLEDragDrop ");

// Dropped paths, in the order handed over: a file joins the list as it is; a folder adds every
// admitted file of its folder tree, of any type, breadth first. A path whose kind cannot be
// read is reported and left out; the others are handled all the same.
void AddDroppedPaths(const QStringList& paths, FileList& list, Dialogs& dialogs, EventPump& pump);

} // namespace flintvale
