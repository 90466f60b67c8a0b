#pragma once

#include <QCursor>
#include <QString>

class QWidget;

namespace flintvale {

// Applies the skin "x/o.cjs" of the application folder, when there is one: the window and its
// option buttons, check boxes, frames and labels take the style's button-face colour, then the
// file is applied to the window as its style sheet. Without the file nothing changes. Throws
// when the file is there but cannot be read; the colours set by then stay.
void ApplySkin(QWidget* window, const QString& applicationFolder);

// The hand pointer from a Windows cursor file, with the hot spot the file gives. Throws
// std::runtime_error naming the file when it cannot be read as a cursor.
QCursor LoadHandCursor(const QString& path);

// The list's drag pointer from an icon file, its hot spot in the middle; the arrow when the
// file is missing or unreadable.
QCursor LoadDragCursor(const QString& path);

} // namespace flintvale
