/*
 * Gives the main window its skinned look and loads the program's two pointers from files.
 * ApplySkin works in two steps: it paints the window and certain children with the style's
 * button-face colour, then installs the skin file as the window's style sheet. LoadHandCursor
 * needs both a hot spot and a decodable image, and throws without either. LoadDragCursor never
 * throws and falls back to the arrow.
 */
#include "Appearance.h"

#include "platform/ApplicationFolder.h"
#include "support/CursorFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>
#include <stdexcept>

namespace flintvale {

namespace {

// Only the Window role of the widget's own palette changes. Autofill is switched on because
// without it the widget would not fill its background from the palette, so the colour would not
// show.
void paintBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Only these four kinds of child take the face colour; push buttons, line edits, lists and bars
// keep their own palettes.
bool takesFaceColour(const QWidget* widget) {
    return qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QCheckBox*>(widget) ||
           qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QLabel*>(widget);
}

// Unlike readImage, a file that cannot be opened is an error here. The content is taken as UTF-8
// text.
QString readSkin(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The skin " + path.toStdString() +
                                 " could not be read: " + file.errorString().toStdString());
    return QString::fromUtf8(file.readAll());
}

// Gives an empty image both when the file cannot be opened and when fromData rejects the bytes, so
// callers need only test isNull.
QImage readImage(const QString& path, const char* format) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QImage::fromData(file.readAll(), format);
}

} // namespace

void ApplySkin(QWidget* window, const QString& applicationFolder) {
    const QString skin = applicationFolder + platform::resource::Skin;
    if (!QFileInfo(skin).isFile())
        return;
    // The colour comes from the style's standard palette, not the window's current one, so the
    // white the window was given beforehand does not carry over.
    const QColor face = QApplication::style()->standardPalette().color(QPalette::Button);
    paintBackground(window, face);
    for (QWidget* child : window->findChildren<QWidget*>())
        if (takesFaceColour(child))
            paintBackground(child, face);
    window->setStyleSheet(readSkin(skin));
}

QCursor LoadHandCursor(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The pointer file " + path.toStdString() +
                                 " could not be read: " + file.errorString().toStdString());
    const QByteArray data = file.readAll();
    const std::optional<QPoint> hotSpot = CursorHotSpot(data);
    // Decoding is tried only when CursorHotSpot found a point. Without one the image stays null
    // and the same error is thrown, so hotSpot always holds a value when it is read below.
    const QImage image = hotSpot ? QImage::fromData(data, "cur") : QImage();
    if (image.isNull())
        throw std::runtime_error("The pointer file " + path.toStdString() +
                                 " is not a readable pointer");
    return QCursor(QPixmap::fromImage(image), hotSpot->x(), hotSpot->y());
}

QCursor LoadDragCursor(const QString& path) {
    const QImage image = readImage(path, "ico");
    if (image.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(image));
}

} // namespace flintvale
