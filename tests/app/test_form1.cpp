/*
 * Drives Form1 through its widgets: the layout and look, option groups, tab order, the progress
 * bar, the pointer and busy state, and the file list's removal, drag reordering, scrolling while
 * dragging, drag pointer, file drops and add buttons. Each test builds a WindowRig with its own
 * settings folder, application folder and scripted dialogs. Controls are found by object name, and
 * synthetic mouse, key and drag events are sent to the list view's viewport. Tests that set the
 * hourglass end it before returning, since the wait cursor it brings is application-wide.
 */
#include "app/FileListView.h"
#include "app/Form1.h"
#include "convert/ProgressIndicator.h"
#include "filelist/FileList.h"
#include "support/SettingsStore.h"
#include "testlib/ScriptedDialogs.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace flintvale;
using flintvale::test::ScriptedDialogs;

namespace {

// The window with scripted dialogs, its own settings and its own application folder.
struct WindowRig {
    // Declared before settings and form, so the folders exist before the store and the window that
    // use them are built, and they outlive both on destruction.
    QTemporaryDir settingsRoot;
    QTemporaryDir applicationFolder;
    SettingsStore settings{settingsRoot.path()};
    ScriptedDialogs dialogs;
    // Built after dialogs and settings, which it takes by reference; members are constructed in
    // declaration order, so both exist first and are destroyed after it.
    Form1 form{dialogs, settings, applicationFolder.path()};
    FileListView* view = form.findChild<FileListView*>("ListView1");
    FileList* list = &form.fileList();

    // Entries are put into the model directly, without going through the window's dialogs.
    explicit WindowRig(const QStringList& entries = {}) {
        for (const QString& entry : entries)
            list->add(entry);
    }

    // The view must be exposed and laid out before visualRect gives row positions for clicks.
    // doItemsLayout forces that layout at once instead of waiting for an event.
    void show(QPoint at = {0, 0}) {
        form.move(at);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        view->doItemsLayout();
    }

    QPoint rowCentre(int row) const { return view->visualRect(list->index(row)).center(); }

    void press(int row) { QTest::mousePress(view->viewport(), Qt::LeftButton, {}, rowCentre(row)); }
    void release(int row) {
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, rowCentre(row));
    }
    // Builds the move event itself, so the buttons held during the move can be chosen, including
    // none.
    void moveOver(int row, Qt::MouseButtons buttons = Qt::LeftButton) {
        const QPoint at = rowCentre(row);
        QMouseEvent event(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    // A drag as a user makes it: press on the first row, move over each following row in turn,
    // then release on the last. For example, {0, 3} jumps straight from row 0 to row 3 with a
    // single move.
    void dragRows(const QList<int>& rows) {
        press(rows.constFirst());
        for (int row : rows.mid(1))
            moveOver(row);
        release(rows.constLast());
    }
    void select(int row) { view->setCurrentIndex(list->index(row)); }
};

// The caller owns the returned object. Each path becomes a local file URL.
QMimeData* urlData(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

} // namespace

class Form1Test : public QObject {
    Q_OBJECT

private slots:
    // Each row names a control, the object name of its parent widget, and its geometry in pixels
    // within that parent.
    void geometry_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("list") << "ListView1"
                              << "Form1" << QRect(8, 8, 520, 169);
        QTest::newRow("add folder") << "PushButton4"
                                    << "Form1" << QRect(272, 183, 256, 27);
        QTest::newRow("clear") << "PushButton6"
                               << "Form1" << QRect(8, 217, 256, 27);
        QTest::newRow("one to one") << "Option2"
                                    << "Frame1" << QRect(16, 43, 361, 18);
        QTest::newRow("inner frame") << "Frame4"
                                     << "Frame3" << QRect(32, 34, 456, 54);
        QTest::newRow("folder box") << "Text2"
                                    << "Frame4" << QRect(16, 20, 378, 23);
        QTest::newRow("browse") << "PushButton2"
                                << "Frame4" << QRect(400, 18, 40, 23);
        QTest::newRow("player link") << "PushButton1"
                                     << "Form1" << QRect(8, 454, 519, 26);
        QTest::newRow("progress") << "ProgressBar1"
                                  << "Form1" << QRect(8, 523, 520, 27);
    }
    void geometry() {
        QFETCH(QString, control);
        QFETCH(QString, container);
        QFETCH(QRect, pixels);
        WindowRig rig;
        QWidget* widget = rig.form.findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget()->objectName(), container);
        QCOMPARE(widget->geometry(), pixels);
    }

    void window() {
        WindowRig rig;
        QCOMPARE(rig.form.size(), QSize(536, 561));
        // The minimum and maximum both equal the size, so the window cannot be resized. It offers
        // minimize but not maximize.
        QCOMPARE(rig.form.minimumSize(), rig.form.maximumSize());
        QVERIFY(rig.form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(rig.form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(rig.form.palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(rig.form.font().family(), QStringLiteral("Arial"));
        QCOMPARE(rig.form.font().pointSizeF(), 9.0);
        QVERIFY(rig.form.font().bold());
        auto* clear = rig.form.findChild<QPushButton*>("PushButton6");
        QCOMPARE(clear->text(), QStringLiteral("Clear List"));
        QCOMPARE(clear->font().pointSizeF(), 11.25);
        QVERIFY(clear->font().bold());
        QCOMPARE(rig.list->headerData(0, Qt::Horizontal).toString(), QStringLiteral("PDF File(s)"));
        QCOMPARE(rig.view->model()->columnCount(), 1);
        QCOMPARE(rig.view->header()->sectionSize(0), 467);
        QVERIFY(rig.view->toolTip().startsWith("Drag and drop files here. Double-click item"));
        QCOMPARE(rig.form.findChild<QGroupBox*>("Frame4")->title(), QString());
    }

    void optionsAreExclusiveWithinTheirFrames() {
        WindowRig rig;
        auto option = [&](const char* name) {
            return rig.form.findChild<QRadioButton*>(name);
        };
        QVERIFY(option("Option1")->isChecked());
        QVERIFY(option("Option3")->isChecked());
        // Option1/Option2 and Option3/Option4 form separate groups. Clicking Option2 clears
        // Option1 only, and clicking Option4 clears Option3 but leaves Option2 checked.
        option("Option2")->click();
        QVERIFY(!option("Option1")->isChecked());
        QVERIFY(option("Option3")->isChecked());
        option("Option4")->click();
        QVERIFY(!option("Option3")->isChecked());
        QVERIFY(option("Option2")->isChecked());
    }

    void tabOrder() {
        WindowRig rig;
        const QStringList expected{"ListView1",   "PushButton3", "PushButton4", "PushButton6",
                                   "PushButton7", "Option1",     "Option2",     "PushButton1",
                                   "PushButton5", "Text2",       "PushButton2", "Option3",
                                   "Option4"};
        QStringList chain;
        QWidget* widget = rig.view;
        // Walks the focus chain once round, from the list back to the list. Only the expected
        // names are kept, so other widgets in the chain do not count.
        do {
            if (expected.contains(widget->objectName()))
                chain.append(widget->objectName());
            widget = widget->nextInFocusChain();
        } while (widget != rig.view);
        QCOMPARE(chain, expected);
    }

    void progressBarTakesAnyValue() {
        WindowRig rig;
        ProgressIndicator& bar = rig.form.progressBar1();
        auto* shown = rig.form.findChild<QProgressBar*>("ProgressBar1");
        QCOMPARE(bar.text(), QStringLiteral("Progress Bar"));
        QCOMPARE(shown->text(), QStringLiteral("Progress Bar"));
        // The indicator keeps the value as given, 137.5, while the shown bar stays within its
        // range: 137.5 shows as 100 and -4 as 0. The text set is shown in place of a number.
        bar.setText("File 2 of 3");
        bar.setValue(137.5);
        QCOMPARE(bar.value(), 137.5);
        QCOMPARE(shown->value(), 100);
        QCOMPARE(shown->text(), QStringLiteral("File 2 of 3"));
        bar.setValue(-4);
        QCOMPARE(shown->value(), 0);
    }

    void windowPointer() {
        WindowRig rig;
        // The hourglass makes the window busy and sets an application-wide wait cursor. Custom
        // removes that override and leaves the arrow until a custom pointer is set, and Default
        // brings the arrow back.
        rig.form.setPointer(WindowPointer::Hourglass);
        QVERIFY(rig.form.isBusy());
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        rig.form.setPointer(WindowPointer::Custom);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(rig.form.cursor().shape(), Qt::ArrowCursor);
        rig.form.setCustomPointer(QCursor(Qt::PointingHandCursor));
        QCOMPARE(rig.form.cursor().shape(), Qt::PointingHandCursor);
        rig.form.setPointer(WindowPointer::Default);
        QCOMPARE(rig.form.cursor().shape(), Qt::ArrowCursor);
    }

    // Busy handlers nest: only the end of the outermost gives the list and the pointer back.
    void nestedBusyHandlers() {
        WindowRig rig({"a", "b"});
        auto* clear = rig.form.findChild<QPushButton*>("PushButton6");
        // Two begins and one end leave one handler running, so the clear button is refused and the
        // hourglass stays.
        rig.form.beginBusy();
        rig.form.beginBusy();
        rig.form.endBusy();
        clear->click();
        QCOMPARE(rig.list->count(), 2);
        QCOMPARE(rig.form.pointer(), int(WindowPointer::Hourglass));
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The outermost end returns the pointer to Default and removes the override cursor; only
        // after it does clearing work.
        rig.form.endBusy();
        QCOMPARE(rig.form.pointer(), int(WindowPointer::Default));
        QVERIFY(!QApplication::overrideCursor());
        clear->click();
        QCOMPARE(rig.list->count(), 0);
    }

    void clearListRefusedWhileBusy() {
        WindowRig rig({"a", "b"});
        auto* clear = rig.form.findChild<QPushButton*>("PushButton6");
        // Setting the hourglass without beginBusy still counts as busy, because isBusy checks the
        // pointer value as well as the count.
        rig.form.setPointer(WindowPointer::Hourglass);
        clear->click();
        QCOMPARE(rig.list->count(), 2);
        rig.form.setPointer(WindowPointer::Default);
        clear->click();
        QCOMPARE(rig.list->count(), 0);
    }

    void removal_data() {
        QTest::addColumn<bool>("byDoubleClick");
        QTest::newRow("Delete key") << false;
        QTest::newRow("double-click") << true;
    }
    void removal() {
        QFETCH(bool, byDoubleClick);
        WindowRig rig({"a", "b", "c"});
        rig.show();
        // The Delete key is sent with Shift, so Shift does not keep Delete from removing.
        auto remove = [&](int row) {
            if (byDoubleClick)
                QTest::mouseDClick(rig.view->viewport(), Qt::LeftButton, {}, rig.rowCentre(row));
            else
                QTest::keyClick(rig.view, Qt::Key_Delete, Qt::ShiftModifier);
        };
        rig.select(1);
        // While busy, neither the key nor the double-click removes anything, so all three entries
        // stay. Row 1 is selected again before the second try.
        rig.form.setPointer(WindowPointer::Hourglass);
        remove(1);
        QCOMPARE(rig.list->entries(), (QStringList{"a", "b", "c"}));
        rig.form.setPointer(WindowPointer::Default);
        rig.select(1);
        remove(1);
        QCOMPARE(rig.list->entries(), (QStringList{"a", "c"}));
    }

    void removalWithNothingSelected() {
        WindowRig rig({"a", "b"});
        rig.show();
        rig.view->clearSelection();
        // Delete with no entry selected, and Delete on an empty list, remove nothing and do not
        // fail.
        QTest::keyClick(rig.view, Qt::Key_Delete);
        QCOMPARE(rig.list->count(), 2);
        rig.list->clear();
        QTest::keyClick(rig.view, Qt::Key_Delete);
        QCOMPARE(rig.list->count(), 0);
    }

    void reordering_data() {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("expected");
        // Dragging swaps the dragged entry with the one moved over. Moving a from row 0 over rows
        // 1, 2 and 3 walks it down to row 3, while jumping straight from 0 to 3 swaps a and d and
        // leaves b and c in place.
        QTest::newRow("slowly down")
            << QList<int>{0, 1, 2, 3} << QStringList{"b", "c", "d", "a", "e"};
        QTest::newRow("jump") << QList<int>{0, 3} << QStringList{"d", "b", "c", "a", "e"};
        QTest::newRow("up") << QList<int>{4, 3, 2} << QStringList{"a", "b", "e", "c", "d"};
        QTest::newRow("over itself") << QList<int>{2, 2} << QStringList{"a", "b", "c", "d", "e"};
    }
    void reordering() {
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, expected);
        WindowRig rig({"a", "b", "c", "d", "e"});
        rig.show();
        rig.dragRows(rows);
        QCOMPARE(rig.list->entries(), expected);
        // list->text counts from 1, so text(last row + 1) is the entry now at the last row; after
        // "slowly down", row 3 holds a. The current entry therefore follows the dragged one.
        QCOMPARE(rig.view->currentIndex().data().toString(), rig.list->text(rows.constLast() + 1));
    }

    // Without a click on an entry there is nothing to drag; one removed since is not dragged.
    void dragWithoutDragItem() {
        WindowRig rig({"a", "b", "c"});
        rig.show();
        // Presses 5 pixels in from the viewport's bottom-left corner, below the three rows, where
        // there is no entry, so the move that follows drags nothing.
        QTest::mousePress(rig.view->viewport(), Qt::LeftButton, {},
                          rig.view->viewport()->rect().bottomLeft() - QPoint(-5, 5));
        rig.moveOver(1);
        QCOMPARE(rig.list->entries(), (QStringList{"a", "b", "c"}));

        rig.press(0);
        // Position 1 is the pressed entry a, as the expected b, c shows. With that entry gone, the
        // move over row 1 drags nothing.
        rig.list->remove(1);
        rig.moveOver(1);
        QCOMPARE(rig.list->entries(), (QStringList{"b", "c"}));
    }

    void movingWithoutButtonOnlyResetsThePointer() {
        WindowRig rig({"a", "b"});
        rig.show();
        // A buttonless move returns a Custom pointer to Default but leaves the hourglass, and it
        // never reorders.
        rig.form.setPointer(WindowPointer::Custom);
        rig.moveOver(1, Qt::NoButton);
        QCOMPARE(rig.form.pointer(), int(WindowPointer::Default));
        rig.form.setPointer(WindowPointer::Hourglass);
        rig.moveOver(1, Qt::NoButton);
        QCOMPARE(rig.form.pointer(), int(WindowPointer::Hourglass));
        QCOMPARE(rig.list->entries(), (QStringList{"a", "b"}));
        // Ends the busy state, so the application-wide wait cursor does not carry into later
        // tests.
        rig.form.setPointer(WindowPointer::Default);
    }

    // A release that never reached the list (it happened outside the window) must not leave
    // plain hovering reordering entries; a drag with another button still reorders.
    void reorderingFollowsTheButtonsHeld() {
        WindowRig rig({"a", "b", "c"});
        rig.show();
        rig.press(0);
        // A move with no button held, as after a release outside the window, ends the drag begun
        // by the press. The later move with the left button held reorders nothing, and the pointer
        // stays the arrow.
        rig.moveOver(1, Qt::NoButton);
        rig.moveOver(2, Qt::NoButton);
        QCOMPARE(rig.list->entries(), (QStringList{"a", "b", "c"}));
        QCOMPARE(rig.view->viewport()->cursor().shape(), Qt::ArrowCursor);
        rig.moveOver(2);
        QCOMPARE(rig.list->entries(), (QStringList{"a", "b", "c"}));
        rig.release(2);

        // The right button drags as the left one does.
        QTest::mousePress(rig.view->viewport(), Qt::RightButton, {}, rig.rowCentre(0));
        // After a press with the right button, one move over row 1 swaps a and b, just as a
        // left-button drag would.
        rig.moveOver(1, Qt::RightButton);
        QCOMPARE(rig.list->entries(), (QStringList{"b", "a", "c"}));
    }

    // Swaps near the top of the screen bring the row above into view, low ones the row below,
    // in between nothing scrolls.
    void draggingScrollsAtScreenHeights_data() {
        QTest::addColumn<int>("direction");
        QTest::newRow("high") << -1;
        QTest::newRow("middle") << 0;
        QTest::newRow("low") << 1;
    }
    void draggingScrollsAtScreenHeights() {
        QFETCH(int, direction);
        QStringList entries;
        // Sixty entries give more rows than the view shows, so once scrolled to 20 it can scroll
        // either way.
        for (int i = 0; i < 60; ++i)
            entries.append(QString::number(i));
        WindowRig rig(entries);
        // For low drags the window is placed 400 pixels down, so the list's last visible rows sit
        // low on the screen. The other cases start at the top.
        rig.show({0, direction > 0 ? 400 : 0});
        QScrollBar* bar = rig.view->verticalScrollBar();
        bar->setValue(20);
        const QRect view = rig.view->viewport()->rect();
        auto fullyShown = [&](int row) {
            return view.contains(rig.view->visualRect(rig.list->index(row)));
        };
        // hover starts as the top visible row; for a low drag it walks down to the last fully
        // shown row. The dragged row is its neighbour on the far side, so a single move swaps the
        // two.
        int hover = rig.view->indexAt(QPoint(5, 1)).row();
        while (direction > 0 && fullyShown(hover + 1))
            ++hover;
        const int dragged = direction > 0 ? hover - 1 : hover + 1;
        if (direction == 0) {
            const int rowY = rig.view->viewport()->mapToGlobal(rig.rowCentre(hover)).y();
            // In the middle case the window is moved so that hover's centre sits at screen height
            // 330. QTRY_COMPARE waits for the window system to apply the move.
            rig.form.move(0, rig.form.y() + 330 - rowY);
            QTRY_COMPARE(rig.view->viewport()->mapToGlobal(rig.rowCentre(hover)).y(), 330);
        }
        const int first = bar->value();
        rig.press(dragged);
        rig.moveOver(hover);
        // After the swap, position hover + 1 (counted from 1) holds the dragged entry, whose text
        // is its original row number.
        QCOMPARE(rig.list->text(hover + 1), QString::number(dragged));
        // Low drags must scroll down, high drags up, and middle drags not at all. After scrolling,
        // the row beyond hover in that direction is fully shown.
        QCOMPARE(bar->value() > first, direction > 0);
        QCOMPARE(bar->value() < first, direction < 0);
        if (direction != 0)
            QVERIFY(fullyShown(hover + direction));
    }

    void dragPointer() {
        WindowRig rig({"a", "b"});
        rig.show();
        // With no drag.ico in the application folder, a press keeps the arrow, and a second press
        // after a release keeps it too.
        rig.press(0);
        rig.release(0);
        rig.press(0);
        QCOMPARE(rig.view->viewport()->cursor().shape(), Qt::ArrowCursor);
        rig.release(0);
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::red);
        // The icon is written after the earlier presses and the next press shows it, so it is read
        // no earlier than that press. The release brings the arrow back.
        QVERIFY(image.save(rig.applicationFolder.path() + "/drag.ico", "ICO"));
        rig.press(1);
        QCOMPARE(rig.view->viewport()->cursor().shape(), Qt::BitmapCursor);
        rig.release(1);
        QCOMPARE(rig.view->viewport()->cursor().shape(), Qt::ArrowCursor);
    }

    void dropFilesAndFolders() {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("folder/sub");
        // Creates empty files, since only the paths matter here.
        for (const char* name : {"loose.doc", "folder/a.pdf", "folder/sub/b.txt"}) {
            QFile file(dir.path() + '/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        WindowRig rig;
        rig.show();
        std::unique_ptr<QMimeData> data(
            urlData({dir.path() + "/folder", dir.path() + "/loose.doc"}));
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        // The enter event must be accepted before the drop is taken.
        QApplication::sendEvent(rig.view->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(rig.view->viewport(), &drop);
        // The folder is searched through its subfolders, and every file is added whatever its
        // extension. The folder's contents come first, following the drop order, then the loose
        // file.
        QCOMPARE(rig.list->entries(),
                 (QStringList{dir.path() + "/folder/a.pdf", dir.path() + "/folder/sub/b.txt",
                              dir.path() + "/loose.doc"}));
    }

    // The list only reads dropped files: a drop is a copy whatever the keys held propose (Shift
    // proposes a move, which tells a file manager to delete the originals).
    void dropIsAlwaysACopy_data() {
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("accepted");
        // Any offer that includes copying is accepted as a copy whatever the modifiers, while an
        // offer of move alone is refused.
        const int copyOrMove = Qt::CopyAction | Qt::MoveAction;
        QTest::newRow("plain") << copyOrMove << int(Qt::NoModifier) << true;
        QTest::newRow("Shift") << copyOrMove << int(Qt::ShiftModifier) << true;
        QTest::newRow("Shift and Control") << (copyOrMove | Qt::LinkAction)
                                           << int(Qt::ShiftModifier | Qt::ControlModifier) << true;
        QTest::newRow("move only offered") << int(Qt::MoveAction) << int(Qt::NoModifier) << false;
    }
    void dropIsAlwaysACopy() {
        QFETCH(int, offered);
        QFETCH(int, modifiers);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QFile file(dir.path() + "/a.pdf");
        QVERIFY(file.open(QIODevice::WriteOnly));
        WindowRig rig;
        rig.show();
        std::unique_ptr<QMimeData> data(urlData({file.fileName()}));
        const auto actions = Qt::DropActions(offered);
        const auto keys = Qt::KeyboardModifiers(modifiers);
        QDragEnterEvent enter(QPoint(10, 10), actions, data.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(rig.view->viewport(), &enter);
        QDragMoveEvent move(QPoint(12, 12), actions, data.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(rig.view->viewport(), &move);
        QDropEvent drop(QPointF(12, 12), actions, data.get(), Qt::LeftButton, keys);
        QApplication::sendEvent(rig.view->viewport(), &drop);
        // Enter, move and drop must all be accepted or all refused, and each accepted one carries
        // the copy action.
        for (const QDropEvent* event :
             {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &drop}) {
            QCOMPARE(event->isAccepted(), accepted);
            if (accepted)
                QCOMPARE(event->dropAction(), Qt::CopyAction);
        }
        QCOMPARE(rig.list->count(), accepted ? 1 : 0);
    }

    void otherDataIsRefused_data() {
        QTest::addColumn<bool>("asText");
        QTest::newRow("text") << true;
        QTest::newRow("web address") << false;
    }
    void otherDataIsRefused() {
        QFETCH(bool, asText);
        WindowRig rig;
        rig.show();
        QMimeData data;
        // Plain text, even a path, and a web URL are not local files, so the enter is refused. The
        // drop is sent anyway and adds nothing.
        if (asText)
            data.setText("/tmp");
        else
            data.setUrls({QUrl("http://example.org/a.pdf")});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(rig.view->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(rig.view->viewport(), &drop);
        QCOMPARE(rig.list->count(), 0);
    }

    void addButtonsFillTheList() {
        QTemporaryDir dir;
        QFile file(dir.path() + "/a.pdf");
        QVERIFY(file.open(QIODevice::WriteOnly));
        WindowRig rig;
        // The scripted dialogs answer from queues in order, so each answer is queued before the
        // click that asks for it. The file chooser answers for PushButton3; the text input and the
        // folder picker answer for PushButton4.
        rig.dialogs.openFilesAnswers.enqueue({"/chosen.pdf"});
        rig.form.findChild<QPushButton*>("PushButton3")->click();
        rig.dialogs.inputAnswers.enqueue("pdf");
        rig.dialogs.pickFolderAnswers.enqueue(dir.path());
        // The pointer is set to Custom first. After the folder's files are added it is Default,
        // and no message has been shown.
        rig.form.setPointer(WindowPointer::Custom);
        rig.form.findChild<QPushButton*>("PushButton4")->click();
        QCOMPARE(rig.list->entries(), (QStringList{"/chosen.pdf", dir.path() + "/a.pdf"}));
        QCOMPARE(rig.form.pointer(), int(WindowPointer::Default));
        QCOMPARE(rig.dialogs.messages(), QStringList{});
    }
};

QTEST_MAIN(Form1Test)
#include "test_form1.moc"
