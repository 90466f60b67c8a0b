/*
 * Tests the ways files reach the list: the open dialog, the folder adder that asks for an
 * extension and a folder and then scans the tree, dropped paths, and clearing the list. Each test
 * queues answers in ScriptedDialogs and runs one entry point. It then checks the list's entries,
 * the dialogs shown and messages given, the stored settings and the pointer values recorded.
 * FolderAdderRig builds a fresh adder with its own settings store, dialogs, pointer, list and
 * event pump. Queued invocations let a test act while a scan is pumping events.
 */
#include "TreeFixture.h"
#include "filelist/BrowseForFolder.h"
#include "filelist/ClearList.h"
#include "filelist/DropAdder.h"
#include "filelist/FileList.h"
#include "filelist/FolderAdder.h"
#include "filelist/OpenDialogAdder.h"
#include "support/EventPump.h"
#include "support/SettingsStore.h"
#include "support/WindowPointer.h"
#include "testlib/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QTest>

using namespace flintvale;
using flintvale::test::ScriptedDialogs;
using flintvale::test::TreeFixture;

namespace {

// Keeps every pointer value set, in order, so tests can check the busy-then-default sequence;
// pointer() answers with the latest value, or Default before any was set.
class RecordingPointer : public WindowPointer {
public:
    QList<int> values;
    int pointer() const override { return values.isEmpty() ? Default : values.constLast(); }
    void setPointer(int value) override { values.append(value); }
};

// The folder adder with everything it talks to.
struct FolderAdderRig {
    // Declared first so the temporary directory exists before the settings store is built on its
    // path; a fresh root per rig keeps stored values from leaking between tests.
    QTemporaryDir settingsRoot;
    SettingsStore settings{settingsRoot.path()};
    ScriptedDialogs dialogs;
    RecordingPointer pointer;
    FileList list;
    QtEventPump pump;
    // Built last from the members above, so it is destroyed first while everything it refers to is
    // still alive.
    FolderAdder adder{dialogs, settings, pointer, list, pump};
};

// Strips the root and one slash so expectations do not depend on the temporary folder: root
// "/tmp/x" turns "/tmp/x/a/b.pdf" into "a/b.pdf", while "kept.pdf" passes unchanged.
QStringList relative(const QStringList& paths, const QString& root) {
    QStringList result;
    for (const QString& path : paths)
        result.append(path.startsWith(root + '/') ? path.mid(root.size() + 1) : path);
    return result;
}

} // namespace

class AddersTest : public QObject {
    Q_OBJECT

private slots:
    // An empty answer stands for a cancelled dialog: nothing is added, and the dialog was shown
    // once with the add-files title and the PDF filter.
    void openDialogCancelled() {
        ScriptedDialogs dialogs;
        dialogs.openFilesAnswers.enqueue({});
        FileList list;
        AddFilesThroughOpenDialog(dialogs, list);
        QCOMPARE(list.count(), 0);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].title, AddFilesTitle);
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("PDF Files (*.pdf)"));
    }

    // One file is taken as the dialog returns it, even a name typed for a file that is not
    // there; twice chosen, it stands twice.
    void openDialogOneFileUnchecked() {
        ScriptedDialogs dialogs;
        // One queued answer per call; the doubled slash shows the path is neither normalized nor
        // checked for existence.
        dialogs.openFilesAnswers.enqueue({"/no//such.pdf"});
        dialogs.openFilesAnswers.enqueue({"/no//such.pdf"});
        FileList list;
        AddFilesThroughOpenDialog(dialogs, list);
        AddFilesThroughOpenDialog(dialogs, list);
        QCOMPARE(list.entries(), (QStringList{"/no//such.pdf", "/no//such.pdf"}));
        QCOMPARE(dialogs.messages(), QStringList{});
    }

    void openDialogSeveralFiles() {
        TreeFixture tree;
        const QString a = tree.file("a.pdf");
        const QString b = tree.file("~b.pdf");
        // The decoded name of a file whose bytes are not valid UTF-8.
        const QString bad = QFile::decodeName(tree.badName({}, false));
        ScriptedDialogs dialogs;
        // Answers are handled in order: the missing file and the undecodable name are each
        // reported with the same text and skipped, and "~b.pdf" is kept, unlike in a folder scan.
        dialogs.openFilesAnswers.enqueue({a, tree.path("gone.pdf"), bad, b});
        FileList list;
        AddFilesThroughOpenDialog(dialogs, list);
        QCOMPARE(list.entries(), (QStringList{a, b}));
        QCOMPARE(dialogs.messages(),
                 (QStringList{tree.path("gone.pdf") +
                                  "\r\rwas not added because it has bad characters in the "
                                  "filename.",
                              bad + "\r\rwas not added because it has bad characters in the "
                                    "filename."}));
        // shown[0] is the open dialog itself; the reports after it have no title and no icon.
        QCOMPARE(dialogs.shown[1].title, QString());
        QCOMPARE(dialogs.shown[1].icon, Dialogs::Icon::None);
    }

    void openDialogTooManyFiles() {
        TreeFixture tree;
        QStringList chosen;
        // Each number is padded with zeros to 196 characters, so the joined selection passes
        // SelectionLimit with 150 files but not with 140; the two checks below guard that premise.
        for (int i = 0; i < 150; ++i)
            chosen.append(tree.file(QStringLiteral("%1.pdf").arg(i, 196, 10, QLatin1Char('0'))));
        QVERIFY(ClassicSelectionLength(chosen) > SelectionLimit);
        QVERIFY(ClassicSelectionLength(chosen.mid(0, 140)) <= SelectionLimit);
        ScriptedDialogs dialogs;
        dialogs.openFilesAnswers.enqueue(chosen);
        FileList list;
        AddFilesThroughOpenDialog(dialogs, list);
        // Over the limit nothing at all is added, not even the files that would fit; a single
        // message points to the "Add All" button.
        QCOMPARE(list.count(), 0);
        QCOMPARE(dialogs.messages(),
                 QStringList{"You've selected too many files to add.\r\rPlease try adding via "
                             "the \"Add All\" button."});
    }

    // A null string (the prompt cancelled) and an empty string (the text cleared) must both end
    // the adder at the extension prompt.
    void folderAdderCancelledAtTheExtension_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancelled") << QString();
        QTest::newRow("emptied") << QString("");
    }
    void folderAdderCancelledAtTheExtension() {
        QFETCH(QString, answer);
        FolderAdderRig rig;
        rig.dialogs.inputAnswers.enqueue(answer);
        rig.adder.run();
        // Only the prompt was shown, preset to "pdf" when no extension is stored; the answer is
        // not saved and the pointer is never touched.
        QCOMPARE(rig.dialogs.shown.size(), 1);
        QCOMPARE(rig.dialogs.shown[0].text, ExtensionPrompt);
        QCOMPARE(rig.dialogs.shown[0].title, QString());
        QCOMPARE(rig.dialogs.shown[0].preset, QStringLiteral("pdf"));
        QCOMPARE(rig.settings.get("Extension", "none"), QStringLiteral("none"));
        QVERIFY(rig.pointer.values.isEmpty());
    }

    void folderAdderCancelledAtTheFolder() {
        FolderAdderRig rig;
        // The stored folder becomes the folder dialog's preset; cancelling there keeps it, though
        // the extension answered first is already saved.
        rig.settings.save("LastFolder", "/last/one");
        rig.dialogs.inputAnswers.enqueue("txt");
        rig.dialogs.pickFolderAnswers.enqueue({});
        rig.adder.run();
        QCOMPARE(rig.settings.get("Extension"), QStringLiteral("txt"));
        QCOMPARE(rig.dialogs.shown[1].title, QStringLiteral("Please select folder:"));
        QCOMPARE(rig.dialogs.shown[1].preset, QStringLiteral("/last/one"));
        QCOMPARE(rig.settings.get("LastFolder"), QStringLiteral("/last/one"));
        QVERIFY(rig.pointer.values.isEmpty());
        QCOMPARE(rig.list.count(), 0);
    }

    // The chosen folder's own files come first, then level by level; names beginning with
    // "~", archive-and-hidden files and other extensions stay out; case does not matter.
    void folderAdderAddsTheTree() {
        TreeFixture tree;
        tree.file("top.pdf");
        tree.file("~skip.pdf");
        tree.file(".hidden.pdf");
        tree.file("notes.txt");
        tree.file("a/one.PDF");
        tree.file("a/deeper/two.pdf");
        FolderAdderRig rig;
        // A stored "PDF" must appear as the prompt's preset; the answer "pdf" then replaces it.
        rig.settings.save("Extension", "PDF");
        rig.dialogs.inputAnswers.enqueue("pdf");
        rig.dialogs.pickFolderAnswers.enqueue(tree.root());
        rig.adder.run();
        QCOMPARE(rig.dialogs.shown[0].preset, QStringLiteral("PDF"));
        QCOMPARE(relative(rig.list.entries(), tree.root()),
                 (QStringList{"top.pdf", "a/one.PDF", "a/deeper/two.pdf"}));
        QCOMPARE(rig.settings.get("LastFolder"), tree.root());
        QCOMPARE(rig.adder.lastFolder(), tree.root());
        // The scan shows the hourglass and restores the default pointer when it ends.
        QCOMPARE(rig.pointer.values,
                 (QList<int>{WindowPointer::Hourglass, WindowPointer::Default}));
        QCOMPARE(rig.dialogs.messages(), QStringList{});
    }

    // Each folder's files and sub-folders in name order, case-blind; still level by level.
    void folderAdderAddsInNameOrder() {
        TreeFixture tree;
        // Files are made in scrambled order. The root's own files come first, A, b, C with case
        // ignored. Level one follows, a/y.pdf before B/x.pdf, and then a/z/y.pdf from level two.
        for (const char* name : {"b.pdf", "B/x.pdf", "C.pdf", "a/z/y.pdf", "A.pdf", "a/y.pdf"})
            tree.file(QString::fromLatin1(name));
        FolderAdderRig rig;
        rig.dialogs.inputAnswers.enqueue("pdf");
        rig.dialogs.pickFolderAnswers.enqueue(tree.root());
        rig.adder.run();
        QCOMPARE(relative(rig.list.entries(), tree.root()),
                 (QStringList{"A.pdf", "b.pdf", "C.pdf", "a/y.pdf", "B/x.pdf", "a/z/y.pdf"}));
    }

    // A leading "*" and dots typed before the extension are dropped, also from what is stored.
    void folderAdderExtensionPatterns_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("expected");
        // "*" and "*.*" both admit every file and are stored as "*"; a wildcard such as "t?t" is
        // kept as typed.
        QTest::newRow("every file") << "*"
                                    << "*" << QStringList{"a.pdf", "b.txt", "c"};
        QTest::newRow("star-dot-star") << "*.*"
                                       << "*" << QStringList{"a.pdf", "b.txt", "c"};
        QTest::newRow("wildcard") << "t?t"
                                  << "t?t" << QStringList{"b.txt"};
        QTest::newRow("leading dot") << ".txt"
                                     << "txt" << QStringList{"b.txt"};
        QTest::newRow("star and dot") << "*.txt"
                                      << "txt" << QStringList{"b.txt"};
        QTest::newRow("dots") << "..pdf"
                              << "pdf" << QStringList{"a.pdf"};
    }
    void folderAdderExtensionPatterns() {
        QFETCH(QString, extension);
        QFETCH(QString, stored);
        QFETCH(QStringList, expected);
        TreeFixture tree;
        for (const char* name : {"a.pdf", "b.txt", "c"})
            tree.file(QString::fromLatin1(name));
        FolderAdderRig rig;
        rig.dialogs.inputAnswers.enqueue(extension);
        // The picked folder ends in a slash; relative() strips only root plus one slash, so a
        // doubled separator in the entries would break the comparison.
        rig.dialogs.pickFolderAnswers.enqueue(tree.root() + '/');
        rig.adder.run();
        QStringList added = relative(rig.list.entries(), tree.root());
        // Sorted because order is not under test here.
        added.sort();
        QCOMPARE(added, expected);
        QCOMPARE(rig.settings.get("Extension"), stored);
        QCOMPARE(rig.dialogs.messages(), QStringList{});
    }

    // A dot alone means no extension at all: the click ends as if cancelled.
    void folderAdderDotAloneEndsTheClick() {
        FolderAdderRig rig;
        // With its dots dropped, "." leaves nothing, so only the prompt is shown and no extension
        // is saved.
        rig.dialogs.inputAnswers.enqueue(".");
        rig.adder.run();
        QCOMPARE(rig.dialogs.shown.size(), 1);
        QCOMPARE(rig.settings.get("Extension", "none"), QStringLiteral("none"));
    }

    // A scan that lists no file at all says so, naming the folder and the pattern; files
    // listed but not admitted say nothing.
    void folderAdderSaysWhenNothingIsListed() {
        TreeFixture tree;
        tree.file("a/notes.txt");
        FolderAdderRig rig;
        rig.dialogs.inputAnswers.enqueue("pdf");
        rig.dialogs.pickFolderAnswers.enqueue(tree.root());
        rig.adder.run();
        QCOMPARE(rig.list.count(), 0);
        // The message names the pattern as "*." plus the extension, and the picked folder.
        QCOMPARE(rig.dialogs.messages(), QStringList{"No file matching *.pdf was found in " +
                                                     tree.root() + " or in any folder below it."});
        QCOMPARE(rig.dialogs.shown.last().title, QString());
        QCOMPARE(rig.pointer.values,
                 (QList<int>{WindowPointer::Hourglass, WindowPointer::Default}));

        // A fresh rig after "~draft.pdf" appears: the file is listed but not admitted, so the list
        // stays empty and no message is given.
        tree.file("a/~draft.pdf");
        FolderAdderRig again;
        again.dialogs.inputAnswers.enqueue("pdf");
        again.dialogs.pickFolderAnswers.enqueue(tree.root());
        again.adder.run();
        QCOMPARE(again.list.count(), 0);
        QCOMPARE(again.dialogs.messages(), QStringList{});
    }

    // Events run during the scan; a "Clear List" among them meets the busy pointer.
    void clearListIsRefusedDuringTheScan() {
        TreeFixture tree;
        tree.file("a/b/c.pdf");
        FolderAdderRig rig;
        // Entry present before the scan; it must survive the refused clear.
        rig.list.add("kept.pdf");
        rig.dialogs.inputAnswers.enqueue("pdf");
        rig.dialogs.pickFolderAnswers.enqueue(tree.root());
        bool clicked = false;
        // The queued call runs only when events are pumped, so it arrives during the scan while
        // the pointer is the hourglass, and the clear is refused.
        QMetaObject::invokeMethod(
            this,
            [&] {
                ClearListUnlessBusy(rig.list, rig.pointer, rig.dialogs);
                clicked = true;
            },
            Qt::QueuedConnection);
        rig.adder.run();
        // Proves the scan pumped events at least once.
        QVERIFY(clicked);
        QCOMPARE(relative(rig.list.entries(), tree.root()), (QStringList{"kept.pdf", "a/b/c.pdf"}));
    }

    // A scan inside another busy handler (a conversion run) leaves the window busy when it
    // ends; a second "Add All" clicked during the scan is refused without asking anything.
    void scanInsideBusyHandlers() {
        TreeFixture tree;
        tree.file("a/b/c.pdf");
        FolderAdderRig rig;
        for (int click = 0; click < 2; ++click) {
            rig.dialogs.inputAnswers.enqueue("pdf");
            rig.dialogs.pickFolderAnswers.enqueue(tree.root());
        }
        // Makes the window busy first, as an outer handler such as a conversion run would.
        rig.pointer.beginBusy();
        bool clickedAgain = false;
        // This second click runs during the first scan's event pumping; it must be refused before
        // any prompt.
        QMetaObject::invokeMethod(
            this,
            [&] {
                rig.adder.run();
                clickedAgain = true;
            },
            Qt::QueuedConnection);
        rig.adder.run();
        QVERIFY(clickedAgain);
        QCOMPARE(relative(rig.list.entries(), tree.root()), QStringList{"a/b/c.pdf"});
        // One of the two queued extension answers is left, so the second run never asked.
        QCOMPARE(rig.dialogs.inputAnswers.size(), 1);
        // The outer busy state outlasts the scan, so the hourglass remains and the clear below is
        // refused.
        QCOMPARE(rig.pointer.pointer(), int(WindowPointer::Hourglass));
        ClearListUnlessBusy(rig.list, rig.pointer, rig.dialogs);
        QCOMPARE(rig.list.count(), 1);

        // Ending the outer busy state restores the default pointer, and only then does the clear
        // go through.
        rig.pointer.endBusy();
        QCOMPARE(rig.pointer.pointer(), int(WindowPointer::Default));
        ClearListUnlessBusy(rig.list, rig.pointer, rig.dialogs);
        QCOMPARE(rig.list.count(), 0);
    }

    void clearList() {
        ScriptedDialogs dialogs;
        RecordingPointer pointer;
        FileList list({"a", "b"});
        // Only the hourglass blocks the clear; a custom pointer does not.
        pointer.setPointer(WindowPointer::Hourglass);
        ClearListUnlessBusy(list, pointer, dialogs);
        QCOMPARE(list.count(), 2);
        pointer.setPointer(WindowPointer::Custom);
        ClearListUnlessBusy(list, pointer, dialogs);
        QCOMPARE(list.count(), 0);
    }

    // Files join as dropped, whatever their name; a folder adds its tree's files of any type;
    // each in the order dropped.
    void dropFilesAndFolders() {
        TreeFixture tree;
        const QString tilde = tree.file("loose/~t.doc");
        const QString hidden = tree.file("loose/.h.pdf");
        tree.file("dropped/x.txt");
        tree.file("dropped/~y.txt");
        tree.file("dropped/sub/z");
        ScriptedDialogs dialogs;
        FileList list;
        QtEventPump pump;
        // Loose files are kept whatever their names, and a repeated drop is added twice. Inside
        // the dropped folder "~y.txt" is left out, and the folder's own file comes before its
        // sub-folder's.
        AddDroppedPaths({tilde, tree.path("dropped"), hidden, tilde}, list, dialogs, pump);
        QCOMPARE(relative(list.entries(), tree.root()),
                 (QStringList{"loose/~t.doc", "dropped/x.txt", "dropped/sub/z", "loose/.h.pdf",
                              "loose/~t.doc"}));
        QCOMPARE(dialogs.messages(), QStringList{});
    }

    // A path that cannot be looked at is reported and left out; the rest go on.
    void dropFailureIsReported() {
        TreeFixture tree;
        const QString a = tree.file("a.pdf");
        ScriptedDialogs dialogs;
        FileList list;
        QtEventPump pump;
        // The missing path is reported as an application error with a location text, and the next
        // path is still added.
        AddDroppedPaths({tree.path("gone.pdf"), a}, list, dialogs, pump);
        QCOMPARE(list.entries(), QStringList{a});
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY(dialogs.messages()[0].contains(
            "in Brackmoor2021/08/31.Form1.ListView1_OLEDragDrop at line 100"));
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Application Error"));
    }

    // BrowseForFolder hands its title and starting folder to the picker and returns the picker's
    // answer.
    void browseForFolder() {
        ScriptedDialogs dialogs;
        dialogs.pickFolderAnswers.enqueue("/");
        QCOMPARE(BrowseForFolder(dialogs, "Please select folder:", "/start"), QStringLiteral("/"));
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Please select folder:"));
        QCOMPARE(dialogs.shown[0].preset, QStringLiteral("/start"));
    }
};

// Runs without a GUI; the moc include is needed because the Q_OBJECT class is defined in this
// file.
QTEST_GUILESS_MAIN(AddersTest)
#include "test_adders.moc"
