#pragma once

#include <QString>

namespace flintvale {

class Dialogs;
class FileList;
class WindowPointer;

inline const QString ClearListLocation =
    QStringLiteral("in Brackmoor2021/08/31.Form1.PushButton6_Click ");

// "Clear List": removes every entry at once, unless the window is busy.
void ClearListUnlessBusy(FileList& list, const WindowPointer& pointer, Dialogs& dialogs);

} // namespace flintvale
