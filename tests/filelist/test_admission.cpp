/*
 * Tests the checks that decide whether one file may join the list: whether it can be opened,
 * whether its name has bad characters, how a folder's files are listed by pattern, and which
 * scanned files a folder scan admits. Real files come from TreeFixture, including links, pipes,
 * locked files and names that are not valid UTF-8. admittedFrom follows a folder scan's path for
 * one name. It lists the folder with attributes, builds the folder prefix once and passes the
 * entry to AdmittedFolderFile under a StepGuard that reports to the scripted dialogs.
 */
#include "TreeFixture.h"
#include "filelist/FileTests.h"
#include "filelist/FolderFiles.h"
#include "filelist/ListFiles.h"
#include "platform/FileSystem.h"
#include "platform/PlatformError.h"
#include "support/PathHelpers.h"
#include "support/StepGuard.h"
#include "testlib/ScriptedDialogs.h"

#include <QTest>
#include <sys/inotify.h>

using namespace flintvale;
using flintvale::test::RunningAsRoot;
using flintvale::test::ScriptedDialogs;
using flintvale::test::TreeFixture;

class AdmissionTest : public QObject {
    Q_OBJECT

private slots:
    void fileCanBeOpened() {
        TreeFixture tree;
        QVERIFY(FileCanBeOpened(tree.file("a.pdf")));
        // A link to a file passes and a dangling link fails; folders, pipes, devices, missing or
        // empty paths and undecodable names fail too.
        tree.link(tree.path("a.pdf"), "link.pdf");
        QVERIFY(FileCanBeOpened(tree.path("link.pdf")));
        tree.link(tree.path("gone.pdf"), "dangling.pdf");
        QVERIFY(!FileCanBeOpened(tree.path("dangling.pdf")));
        QVERIFY(!FileCanBeOpened(tree.folder("sub")));
        QVERIFY(!FileCanBeOpened(tree.fifo("pipe")));
        QVERIFY(!FileCanBeOpened(QStringLiteral("/dev/null")));
        QVERIFY(!FileCanBeOpened(tree.path("missing.pdf")));
        QVERIFY(!FileCanBeOpened(QString()));
        QVERIFY(!FileCanBeOpened(QFile::decodeName(tree.badName({}, false))));
        // Root ignores permission bits, so the locked file is checked only for an ordinary user.
        if (!RunningAsRoot()) {
            tree.file("secret.pdf");
            QVERIFY(!FileCanBeOpened(tree.lock("secret.pdf")));
        }
    }

    // A pipe is judged by its type alone: opening it would release a writer waiting on it and
    // lose what it writes. The kernel reports every open of the pipe to the watch.
    void openTestNeverOpensAPipe() {
        TreeFixture tree;
        const QString pipe = tree.fifo("pipe.pdf");
        tree.link(pipe, "link.pdf");
        // Non-blocking, so the read below returns at once when no event came; IN_OPEN catches any
        // open of the pipe, also one made through the link.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(pipe).constData(), IN_OPEN) >= 0);

        QVERIFY(!FileCanBeOpened(pipe));
        QVERIFY(!FileCanBeOpened(tree.path("link.pdf")));
        // Listing the tree must not open the pipe either, and it finds nothing, since the only
        // other entry is the link to the pipe.
        QVERIFY(ListFiles(tree.root(), "*.*").isEmpty());

        char events[4096];
        const auto read = ::read(watch, events, sizeof events);
        ::close(watch);
        // The read fails because no open was ever reported.
        QCOMPARE(read, -1);
    }

    void isBadFileName() {
        TreeFixture tree;
        QVERIFY(!IsBadFileName(tree.file("a.pdf")));
        // Valid non-ASCII names are fine, but a name that does not exist counts as bad.
        QVERIFY(!IsBadFileName(tree.file(QStringLiteral("Ünïcode 日本.pdf"))));
        QVERIFY(IsBadFileName(tree.path("missing.pdf")));
        QVERIFY(IsBadFileName(QFile::decodeName(tree.badName({}, false))));
    }

    void hasBadCharacters_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bad");
        QTest::newRow("plain") << "Reports 2021" << false;
        QTest::newRow("accents and wide") << QStringLiteral("Année 日本") << false;
        QTest::newRow("question mark") << "what?" << true;
        QTest::newRow("tab") << "a\tb" << true;
        // DEL and C1 controls are bad, U+00A0 just above that range is fine, and the replacement
        // character standing for undecodable bytes is bad.
        QTest::newRow("delete") << "a\x7f" << true;
        QTest::newRow("C1 control") << QStringLiteral("a\u0085") << true;
        QTest::newRow("just above C1") << QStringLiteral("a\u00a0") << false;
        QTest::newRow("undecodable byte") << QStringLiteral("bad\ufffd") << true;
    }
    void hasBadCharacters() {
        QFETCH(QString, name);
        QFETCH(bool, bad);
        QCOMPARE(HasBadCharacters(name), bad);
    }

    void listFiles_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        // Listing matches patterns without regard to case and does not apply admission, so hidden
        // and "~" files appear here.
        QTest::newRow("extension, any case")
            << "*.pdf" << QStringList{".hidden.pdf", "Upper.PDF", "a.pdf", "~temp.pdf"};
        QTest::newRow("every name")
            << "*.*" << QStringList{".hidden.pdf",  "Upper.PDF", "a.pdf",
                                    "no-extension", "notes.txt", "~temp.pdf"};
        QTest::newRow("single character") << "?.pdf" << QStringList{"a.pdf"};
        QTest::newRow("no match") << "*.doc" << QStringList{};
        QTest::newRow("whole name") << "A.PDF" << QStringList{"a.pdf"};
    }
    // Hidden files are listed; folders, pipes and unopenable names are not.
    void listFiles() {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        TreeFixture tree;
        for (const char* name :
             {"a.pdf", "Upper.PDF", ".hidden.pdf", "~temp.pdf", "notes.txt", "no-extension"})
            tree.file(QString::fromLatin1(name));
        tree.folder("folder.pdf");
        tree.fifo("pipe.pdf");
        tree.badName({}, false);
        QStringList names = ListFiles(tree.root(), pattern);
        names.sort();
        QCOMPARE(names, expected);
        // A trailing slash on the folder must give the same number of names.
        QCOMPARE(ListFiles(tree.root() + QLatin1Char('/'), pattern).size(), expected.size());
    }

    void listFilesKeepsListingOrder() {
        TreeFixture tree;
        for (int i = 0; i < 40; ++i)
            tree.file(QStringLiteral("f%1.pdf").arg(i));
        // Compared with the platform listing directly, so any sorting or reordering by ListFiles
        // would show.
        QCOMPARE(ListFiles(tree.root(), "*.pdf"),
                 platform::ListDirectory(tree.root(), "*", platform::EntryKind::Files));
    }

    // A missing folder throws PlatformError with PathNotFound rather than returning an empty list.
    void listFilesOfMissingFolderFails() {
        TreeFixture tree;
        try {
            ListFiles(tree.path("missing"), "*.*");
            QFAIL("no failure");
        } catch (const PlatformError& error) {
            QCOMPARE(error.number(), PlatformError::PathNotFound);
        }
    }

    void scannedFileAdmission_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("plain") << "a.pdf" << true;
        QTest::newRow("leading tilde") << "~a.pdf" << false;
        QTest::newRow("tilde inside") << "a~.pdf" << true;
        QTest::newRow("hidden, archive: 34") << ".a.pdf" << false;
        QTest::newRow("pipe") << "pipe.pdf" << false;
    }
    void scannedFileAdmission() {
        QFETCH(QString, name);
        QFETCH(bool, admitted);
        TreeFixture tree;
        // Pipe rows create a FIFO, which admission must turn away.
        if (name.startsWith("pipe"))
            tree.fifo(name);
        else
            tree.file(name);
        ScriptedDialogs dialogs;
        // The folder is given with a trailing slash, yet the admitted path must have exactly one
        // slash before the name.
        QCOMPARE(admittedFrom(tree.root() + '/', name, dialogs),
                 admitted ? tree.path(name) : QString());
        // Rejections are silent: no dialog is shown.
        QVERIFY(dialogs.shown.isEmpty());
    }

    // A folder's part is normalized once for all its files: joined to a name it gives what
    // normalizing the whole joined path gives, whatever runs of separators the folder holds.
    void scannedPathsAreNormalizedOnce_data() {
        QTest::addColumn<QString>("folder");
        // Runs of separators at the start, inside and at the end of the folder.
        for (const char* folder : {"/t/a", "/t/a/", "/t//a", "/t///a", "/t/a///", "//t/a"})
            QTest::newRow(folder) << QString::fromLatin1(folder);
    }
    void scannedPathsAreNormalizedOnce() {
        QFETCH(QString, folder);
        const QString name = QStringLiteral("n.pdf");
        // Prefix plus name must equal normalizing the whole joined path, so files can be joined
        // without normalizing each one.
        QCOMPARE(ScannedFolderPrefix(folder) + name, NormalizeBackslashes(folder + '/' + name));
    }

    // Hidden but read-only makes 35, which is not skipped. Root may write anything, so only an
    // ordinary user sees a read-only file.
    void hiddenReadOnlyFileIsAdmitted() {
        if (RunningAsRoot())
            QSKIP("every file is writable for root");
        TreeFixture tree;
        // Owner read only makes the hidden file read-only, and it is admitted unlike ".a.pdf".
        QFile::setPermissions(tree.file(".r.pdf"), QFileDevice::ReadOwner);
        ScriptedDialogs dialogs;
        QCOMPARE(admittedFrom(tree.root(), ".r.pdf", dialogs), tree.path(".r.pdf"));
    }

private:
    // The path under which a folder scan of folder admits the file name; empty when it is not
    // listed or not admitted.
    static QString admittedFrom(const QString& folder, const QString& name, Dialogs& dialogs) {
        // Lists every name in the folder with attributes, then hands only the matching entry to
        // admission.
        StepGuard guard(dialogs, "in test ");
        for (const platform::ListedFile& file : ListFilesWithAttributes(folder, "*.*"))
            if (file.name == name)
                return AdmittedFolderFile(ScannedFolderPrefix(folder), file, guard);
        return {};
    }
};

QTEST_GUILESS_MAIN(AdmissionTest)
#include "test_admission.moc"
