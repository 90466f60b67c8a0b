/*
 * Tests where JoinedFileFor puts the joined PDF, given the program's folder and a temporary
 * folder. If the program folder can be written, the file goes there. Otherwise it goes in a folder
 * named flintvale-UID under the temporary folder, and a runtime_error is thrown when that name is
 * already a folder open to others, a link, a file or another user's folder. place builds each of
 * these cases in two QTemporaryDirs and checks the result. The second test runs a whole job on a
 * Bench with the program folder locked, and checks that the joined file is gone however the run
 * ends.
 */
#include "RunBench.h"
#include "convert/JoinedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace flintvale;
using namespace flintvale::test;
using W = MainWindow;

namespace {

// Uses the effective UID because that is what the kernel checks for permissions. Root passes every
// check, so some rows would prove nothing under root, and chown to another owner needs root.
bool runningAsRoot() {
    return ::geteuid() == 0;
}

// Uses the real UID, the same one the lstat check below compares against. For UID 1000 under
// "/tmp/x" this gives "/tmp/x/flintvale-1000".
QString privateFolderIn(const QString& temporary) {
    return temporary + QStringLiteral("/flintvale-%1").arg(::getuid());
}

// Mode 0700. It is the only mode an accepted private folder may have, and it also restores write
// access to locked folders.
const QFileDevice::Permissions OwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

class JoinedFileTest : public QObject {
    Q_OBJECT

private slots:
    // Beside the program where it can be written; otherwise in the user's own folder under the
    // temporary folder, and only when that folder is the user's alone. The read-only program
    // folder needs an ordinary user: root may write into any folder.
    void place_data() {
        QTest::addColumn<QString>("programFolder"); // "writable", "read-only", "not a folder"
        QTest::addColumn<QString>("privateFolder"); // what stands at flintvale-UID beforehand
        QTest::addColumn<bool>("used");             // whether the run may use it

        QTest::newRow("beside the program") << "writable"
                                            << "nothing" << true;
        QTest::newRow("no program folder: made for the user alone") << "not a folder"
                                                                    << "nothing" << true;
        // Only an ordinary user is stopped by a folder without write permission, so this row runs
        // only without root.
        if (!runningAsRoot())
            QTest::newRow("read-only program folder") << "read-only"
                                                      << "nothing" << true;
        QTest::newRow("already the user's alone") << "not a folder"
                                                  << "own, 0700" << true;
        QTest::newRow("open to others") << "not a folder"
                                        << "own, 0755" << false;
        QTest::newRow("a link to the user's own folder") << "not a folder"
                                                         << "link" << false;
        QTest::newRow("a file") << "not a folder"
                                << "file" << false;
        // The chown below needs root, so this row runs only as root.
        if (runningAsRoot())
            QTest::newRow("another user's") << "not a folder"
                                            << "another user's" << false;
    }
    void place() {
        QFETCH(QString, programFolder);
        QFETCH(QString, privateFolder);
        QFETCH(bool, used);
        QTemporaryDir app;
        QTemporaryDir temporary;
        const QString folder = privateFolderIn(temporary.path());
        QString program = app.path();
        // Points the program at a path inside app that does not exist, so nothing can be written
        // beside it.
        if (programFolder == QLatin1String("not a folder"))
            program = app.filePath(QStringLiteral("not a folder"));
        else if (programFolder == QLatin1String("read-only"))
            QVERIFY(
                QFile::setPermissions(app.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Declared after app, so it is destroyed first and gives back write access before
        // QTemporaryDir removes the tree. Without it the removal could fail on the locked folder.
        const auto writableAgain =
            qScopeGuard([&] { QFile::setPermissions(app.path(), OwnerOnly); });
        if (privateFolder.startsWith(QLatin1String("own")) ||
            privateFolder == QLatin1String("another user's")) {
            QVERIFY(QDir().mkdir(folder));
            // The 0755 case adds group and other read and search, which must make the folder
            // unusable. Every other case gets exactly 0700.
            QVERIFY(QFile::setPermissions(
                folder, privateFolder == QLatin1String("own, 0755")
                            ? OwnerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                  QFileDevice::ReadOther | QFileDevice::ExeOther
                            : OwnerOnly));
            // Gives the folder to UID and GID 65534, which differ from root's 0, so the folder is
            // no longer the running user's.
            if (privateFolder == QLatin1String("another user's"))
                QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
        } else if (privateFolder == QLatin1String("link")) {
            // The link points at a real 0700 folder of the user's own, so refusing it shows that
            // the link itself is rejected, not its target.
            const QString own = temporary.filePath(QStringLiteral("own"));
            QVERIFY(QDir().mkdir(own));
            QVERIFY(QFile::setPermissions(own, OwnerOnly));
            QVERIFY(QFile::link(own, folder));
        } else if (privateFolder == QLatin1String("file")) {
            // An empty regular file where the folder should be.
            QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
        }

        // Refused cases only need the exception; no file or folder is checked afterwards.
        if (!used) {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, JoinedFileFor(program, temporary.path()));
            return;
        }
        const JoinedFile joined = JoinedFileFor(program, temporary.path());
        // Beside the program nothing is temporary, and the private folder is never even made.
        if (programFolder == QLatin1String("writable")) {
            QCOMPARE(joined.path, app.filePath(QStringLiteral("joined.pdf")));
            QVERIFY(!joined.temporary);
            QVERIFY(!QFileInfo::exists(folder));
            return;
        }
        QCOMPARE(joined.path, folder + QStringLiteral("/joined.pdf"));
        QVERIFY(joined.temporary);
        struct stat status {};
        // Uses lstat rather than stat so that a link in place of the folder would fail the S_ISDIR
        // check. Masking with 0777 drops the file-type bits before comparing with 0700.
        QVERIFY(::lstat(QFile::encodeName(folder).constData(), &status) == 0);
        QVERIFY(S_ISDIR(status.st_mode));
        QCOMPARE(status.st_uid, ::getuid());
        QCOMPARE(status.st_mode & 0777, mode_t(0700));
    }

    // A run whose joined file is in the temporary folder removes it when it ends, however it
    // ends; the folder stays, the user's own. Root may write into the program's folder, so the
    // run needs an ordinary user.
    void temporaryJoinedFileGoesWithTheRun_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("finished") << "finished";
        QTest::newRow("conversion failed") << "failed";
        QTest::newRow("stopped") << "stopped";
    }
    void temporaryJoinedFileGoesWithTheRun() {
        // The locked program folder below only forces the temporary location for an ordinary user.
        if (runningAsRoot())
            QSKIP("root may write into the program's folder");
        QFETCH(QString, ending);
        Bench bench;
        StandInTools& tools = bench.tools;
        // The failed case exits with 7, the status that Pdf2SwfFailure words as "is damaged or is
        // not a PDF file". The message check further down expects exactly that wording.
        tools.pdf2swf(ending == QLatin1String("failed")
                          ? StandInTools::Behaviour{false, 7, {}, {}}
                          : StandInTools::Behaviour{true,
                                                    0,
                                                    {},
                                                    ending == QLatin1String("stopped")
                                                        ? QStringLiteral("60")
                                                        : QString()});
        // The record of runs is written into the program's folder: made before it is locked.
        QFile record(bench.app(QStringLiteral("record.txt")));
        // The file only has to exist. Writing into an existing file later needs no write
        // permission on the folder, which is locked next.
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.close();
        // Removing write permission from the program folder makes JoinedFileFor fall back to the
        // private folder under the temporary one.
        QVERIFY(
            QFile::setPermissions(tools.folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const auto writableAgain =
            qScopeGuard([&] { QFile::setPermissions(tools.folder(), OwnerOnly); });
        bench.add({QStringLiteral("a.pdf"), QStringLiteral("b.pdf")});
        bench.window.choose(W::Option1);
        bench.window.choose(W::Option4);
        const QString temporary = bench.files.filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkdir(temporary));
        const QString joined = privateFolderIn(temporary) + QStringLiteral("/joined.pdf");
        // Stopped once pdf2swf has started on the joined file, which is there until then.
        bool joinedWhileConverting = false;
        // The first recorded run makes the joined file and the second is pdf2swf working on it.
        // Until that second run appears, each 10 ms tick does nothing.
        QObject::connect(&bench.watcher, &QTimer::timeout, [&] {
            if (tools.runs().size() < 2)
                return;
            // Records that the file existed while converting, so its absence afterwards shows it
            // was removed, not that it was never made.
            joinedWhileConverting = QFileInfo::exists(joined);
            bench.watcher.stop();
            bench.run->stop();
        });
        if (ending == QLatin1String("stopped"))
            bench.watcher.start(10);

        // The checks below rely on this call returning only after the run has ended.
        bench.run->PushButton5_Click();

        const QVector<QStringList> runs = tools.runs();
        QCOMPARE(runs.size(), 2);
        // The second run's first argument is the joined file in the private folder, which shows
        // the fallback was taken.
        QCOMPARE(runs[1].value(1), joined);
        QVERIFY(!QFileInfo::exists(joined));
        struct stat status {};
        // The private folder outlives the run and keeps mode 0700.
        QVERIFY(::lstat(QFile::encodeName(privateFolderIn(temporary)).constData(), &status) == 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0700));
        const QString message = bench.window.scripted.messages().value(0);
        if (ending == QLatin1String("finished")) {
            QVERIFY(message.startsWith(QLatin1String("Done.")));
        } else if (ending == QLatin1String("failed")) {
            QCOMPARE(message, QStringLiteral("Conversion failed.\r\rThe joined PDF file is "
                                             "damaged or is not a PDF file"));
        } else {
            QVERIFY(joinedWhileConverting);
            QVERIFY(message.startsWith(QLatin1String("Conversion stopped.")));
        }
    }
};

QTEST_GUILESS_MAIN(JoinedFileTest)
#include "test_joinedfile.moc"
