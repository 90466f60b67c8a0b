/*
 * Checks the window's look. ApplySkin paints the faced controls with the style's button colour and
 * then loads a style sheet from x/o.cjs under a folder. Cursor files give their hot spot or fail,
 * and the drag pointer falls back to the arrow. The icons carry four sizes, and HoverFeedback sets
 * the pointer through a WindowPointer. Test files are built in temporary folders, while shipped
 * resources come from the resources folder, which an environment variable can move.
 */
#include "app/Appearance.h"
#include "app/ApplicationIcon.h"
#include "app/HoverFeedback.h"
#include "support/CursorFile.h"
#include "support/WindowPointer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <stdexcept>

using namespace flintvale;

namespace {

// A copy of the resources stands elsewhere when the tests run as another user.
const QString Resources =
    qEnvironmentVariable("FLINTVALE_RESOURCES_DIR", QStringLiteral(RESOURCES_DIR));

// A window with one control of each kind the skin cares about.
struct Window {
    // Owns the other widgets through Qt parenting, so they are deleted with it. framedOption has
    // the group box as its parent, so it is a nested control.
    QWidget window;
    QRadioButton* option = new QRadioButton(QStringLiteral("Option"), &window);
    QCheckBox* check = new QCheckBox(QStringLiteral("Check"), &window);
    QGroupBox* frame = new QGroupBox(QStringLiteral("Frame"), &window);
    QRadioButton* framedOption = new QRadioButton(QStringLiteral("Framed"), frame);
    QLabel* label = new QLabel(QStringLiteral("Label"), &window);
    QPushButton* button = new QPushButton(QStringLiteral("Button"), &window);
    QLineEdit* text = new QLineEdit(&window);

    // The controls the skin is expected to paint with the button face; the button and the text box
    // are left out because they keep their own look. const_cast is needed because window is const
    // inside this const method.
    QList<QWidget*> faced() const {
        return {&const_cast<QWidget&>(window), option, check, frame, framedOption, label};
    }
};

// The current style's standard button colour, which the skin is expected to use as the window
// colour of every faced control.
QColor buttonFace() {
    return QApplication::style()->standardPalette().color(QPalette::Button);
}

// Creates missing parent folders first. A QVERIFY inside this helper returns only from the helper,
// so the calling test goes on after a failed open.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Builds the 22 bytes of an ICO/CUR header with one directory entry, little-endian. The 6-byte
// header holds the type (1 icon, 2 cursor) at offset 2 and the image count at 4. The 16-byte entry
// after it holds the hot spot's x and y at offsets 10 and 12. All other bytes stay zero, and no
// image data follows.
QByteArray cursorHeader(quint16 type, quint16 count, quint16 hotX, quint16 hotY) {
    QByteArray data(22, '\0');
    qToLittleEndian<quint16>(type, data.data() + 2);
    qToLittleEndian<quint16>(count, data.data() + 4);
    qToLittleEndian<quint16>(hotX, data.data() + 10);
    qToLittleEndian<quint16>(hotY, data.data() + 12);
    return data;
}

// Records the last pointer value set, so tests can read it back without a real window.
class FakePointer : public WindowPointer {
public:
    int value = Default;
    int pointer() const override { return value; }
    void setPointer(int v) override { value = v; }
};

// Sends a buttonless mouse move at (2, 2) straight to the widget, so hover handling runs without
// moving the real pointer.
void moveOver(QWidget* widget) {
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

class AppearanceTest : public QObject {
    Q_OBJECT

private slots:
    void withoutSkinNothingChanges() {
        QTemporaryDir folder;
        // A sheet in the folder itself, one whose name differs in case, one a level deeper, and
        // later a folder at the skin's own path: none of these counts as a skin.
        writeFile(folder.filePath(QStringLiteral("o.cjs")), "QWidget { color: red; }");
        writeFile(folder.filePath(QStringLiteral("x/O.CJS")), "QWidget { color: red; }");
        QDir(folder.path()).mkpath(QStringLiteral("y/x/o.cjs"));
        Window w;
        const QPalette before = w.option->palette();
        // With no skin there is no sheet, the palette stays as it was and there is no background
        // fill.
        ApplySkin(&w.window, folder.path());
        QCOMPARE(w.window.styleSheet(), QString());
        QCOMPARE(w.option->palette(), before);
        QVERIFY(!w.option->autoFillBackground());

        QDir(folder.path()).mkpath(QStringLiteral("x/o.cjs"));
        ApplySkin(&w.window, folder.path());
        QCOMPARE(w.window.styleSheet(), QString());
    }

    void skinPaintsButtonFaceThenAppliesTheSheet() {
        QTemporaryDir folder;
        const QByteArray sheet = "QPushButton { font-weight: bold; }";
        writeFile(folder.filePath(QStringLiteral("x/o.cjs")), sheet);
        Window w;
        // The design's white background, which the skin replaces.
        QPalette white = w.window.palette();
        white.setColor(QPalette::Window, Qt::white);
        w.window.setPalette(white);
        // Guards the comparison below: if the style's button face were white, the check would pass
        // even with nothing painted.
        QVERIFY(buttonFace() != QColor(Qt::white));
        ApplySkin(&w.window, folder.path());
        QCOMPARE(w.window.styleSheet(), QString::fromUtf8(sheet));
        // Each faced control, the nested framedOption included, gets the button face and fills its
        // background with it.
        for (QWidget* widget : w.faced()) {
            QCOMPARE(widget->palette().color(QPalette::Window), buttonFace());
            QVERIFY(widget->autoFillBackground());
        }
        // Push buttons and text boxes keep their own look (they only inherit the window's).
        for (QWidget* widget : {static_cast<QWidget*>(w.button), static_cast<QWidget*>(w.text)}) {
            QVERIFY(!widget->palette().isBrushSet(QPalette::Active, QPalette::Window));
            QVERIFY(!widget->autoFillBackground());
        }
    }

    void unreadableSkinFailsAfterTheColours() {
        QTemporaryDir folder;
        const QString skin = folder.filePath(QStringLiteral("x/o.cjs"));
        writeFile(skin, "QWidget {}");
        // Clears all permissions. A user who can still read the file cannot run this case, so it
        // is skipped.
        QFile::setPermissions(skin, QFileDevice::Permissions());
        if (QFile(skin).open(QIODevice::ReadOnly))
            QSKIP("Permissions do not keep this user from reading");
        Window w;
        // The palette is already painted when the read fails and no sheet is set, so colouring
        // happens before the sheet is read.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ApplySkin(&w.window, folder.path()));
        QCOMPARE(w.option->palette().color(QPalette::Window), buttonFace());
        QCOMPARE(w.window.styleSheet(), QString());
    }

    void cursorHotSpotComesFromTheFile_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QPoint>("hotSpot"); // (-1, -1): not a cursor file
        // Only type 2, a nonzero count and the full 22 bytes give a hot spot, here x 7 and y 3
        // taken from the entry. An icon's type 1, a count of 0, 20 bytes or no bytes give none.
        QTest::newRow("cursor") << cursorHeader(2, 1, 7, 3) << QPoint(7, 3);
        QTest::newRow("icon") << cursorHeader(1, 1, 1, 32) << QPoint(-1, -1);
        QTest::newRow("no image") << cursorHeader(2, 0, 7, 3) << QPoint(-1, -1);
        QTest::newRow("short") << cursorHeader(2, 1, 7, 3).left(20) << QPoint(-1, -1);
        QTest::newRow("empty") << QByteArray() << QPoint(-1, -1);
    }
    void cursorHotSpotComesFromTheFile() {
        QFETCH(QByteArray, data);
        QFETCH(QPoint, hotSpot);
        QCOMPARE(CursorHotSpot(data).value_or(QPoint(-1, -1)), hotSpot);
    }

    void handCursorLoadsWithItsHotSpot() {
        // The shipped hand pointer takes its hot spot (5, 0) from the file, and its image is 32 by
        // 32.
        const QCursor hand = LoadHandCursor(Resources + QStringLiteral("/HAND-M.CUR"));
        QCOMPARE(hand.hotSpot(), QPoint(5, 0));
        QCOMPARE(hand.pixmap().size(), QSize(32, 32));
        QCOMPARE(hand.shape(), Qt::BitmapCursor);

        QTemporaryDir folder;
        writeFile(folder.filePath(QStringLiteral("broken.cur")), cursorHeader(2, 1, 4, 4));
        // A missing file, a header with no image behind it, and an icon rather than a cursor must
        // each throw a runtime_error whose message names the path. Returning normally fails the
        // test.
        for (const QString& unreadable : {folder.filePath(QStringLiteral("missing.cur")),
                                          folder.filePath(QStringLiteral("broken.cur")),
                                          Resources + QStringLiteral("/drag.ico")}) {
            try {
                LoadHandCursor(unreadable);
                QFAIL(qPrintable(unreadable + QStringLiteral(" was taken for a pointer")));
            } catch (const std::runtime_error& e) {
                QVERIFY2(QString::fromStdString(e.what()).contains(unreadable), e.what());
            }
        }
    }

    void dragCursorFallsBackToTheArrow() {
        const QCursor drag = LoadDragCursor(Resources + QStringLiteral("/drag.ico"));
        QCOMPARE(drag.shape(), Qt::BitmapCursor);
        QCOMPARE(drag.pixmap().size(), QSize(32, 32));
        QTemporaryDir folder;
        writeFile(folder.filePath(QStringLiteral("drag.ico")), "not an icon");
        // Text that is not an icon, or no file at all, gives the plain arrow rather than an error.
        QCOMPARE(LoadDragCursor(folder.filePath(QStringLiteral("drag.ico"))).shape(),
                 Qt::ArrowCursor);
        QCOMPARE(LoadDragCursor(folder.filePath(QStringLiteral("none.ico"))).shape(),
                 Qt::ArrowCursor);
    }

    void iconsHaveTheFourSizes() {
        const QList<QSize> sizes = ApplicationIcon().availableSizes();
        for (const int size : {32, 48, 128, 256})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));

        // The Windows icon file holds exactly four square images, stored in the order 32, 256,
        // 128, 48.
        QImageReader windowsIcon(Resources + QStringLiteral("/flintvale.ico"));
        QCOMPARE(windowsIcon.imageCount(), 4);
        QList<int> found;
        for (int i = 0; i < 4; ++i) {
            QVERIFY(windowsIcon.jumpToImage(i));
            const QImage image = windowsIcon.read();
            QCOMPARE(image.width(), image.height());
            found.append(image.width());
        }
        QCOMPARE(found, QList<int>({32, 256, 128, 48}));
    }

    void hoverShowsTheHandOverButtonsOnly() {
        QWidget window;
        auto* frame = new QGroupBox(&window);
        auto* option = new QRadioButton(frame);
        auto* quiet = new QRadioButton(frame);
        auto* button = new QPushButton(&window);
        FakePointer pointer;
        HoverFeedback hover(pointer);
        hover.addSurface(&window);
        hover.addSurface(frame);
        hover.addSurface(option);
        hover.addQuiet(quiet);
        hover.addButton(button);

        // Over a button the pointer becomes Custom, and over a quiet control it stays as it was.
        // Over a surface it returns to Default, whether the surface is a control or the window
        // itself.
        moveOver(button);
        QCOMPARE(pointer.value, int(WindowPointer::Custom));
        moveOver(quiet);
        QCOMPARE(pointer.value, int(WindowPointer::Custom));
        moveOver(option);
        QCOMPARE(pointer.value, int(WindowPointer::Default));
        moveOver(button);
        moveOver(&window);
        QCOMPARE(pointer.value, int(WindowPointer::Default));

        // While the pointer shows the hourglass, hovering anything, buttons included, leaves it
        // alone.
        pointer.value = WindowPointer::Hourglass;
        for (QWidget* each : {static_cast<QWidget*>(button), static_cast<QWidget*>(frame),
                              static_cast<QWidget*>(&window)}) {
            moveOver(each);
            QCOMPARE(pointer.value, int(WindowPointer::Hourglass));
        }
    }
};

QTEST_MAIN(AppearanceTest)
#include "test_appearance.moc"
