#include "convert/ToolProcess.h"
#include "testlib/ProcessProbe.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace flintvale;
using namespace flintvale::test;
using namespace std::chrono_literals;

namespace {

struct Run {
    ToolProcess tool;
    QByteArrayList lines;
    bool ended = false;

    explicit Run(const QStringList& steering,
                 const QString& program = QStringLiteral(FIXTURE_TOOL)) {
        QObject::connect(&tool, &ToolProcess::outputLine,
                         [this](QByteArrayView line) { lines.append(line.toByteArray()); });
        QObject::connect(&tool, &ToolProcess::ended, [this] { ended = true; });
        QVERIFY(tool.start(program, steering));
    }
};

} // namespace

class ToolProcessTest : public QObject {
    Q_OBJECT

private slots:
    // Lines are handed on while the tool still runs, not when it ends; a polite stop ends it.
    void linesAsTheyComeThenStop() {
        Run run({"--pages", "3", "20", "--sleep", "60000"});
        QTRY_COMPARE_WITH_TIMEOUT(run.lines.size(), 3, 5000);
        QCOMPARE(run.lines, (QByteArrayList{"page 1 of 3", "page 2 of 3", "page 3 of 3"}));
        QVERIFY(run.tool.isRunning());
        run.tool.stop();
        QVERIFY(run.tool.stopAsked());
        // The tool would sleep for a minute and exit with 0: ending sooner, not with 0, is
        // the stop's doing.
        QTRY_VERIFY_WITH_TIMEOUT(run.ended, 30000);
        QVERIFY(run.tool.exitCode() != 0);
    }

    // A tool that ignores the request is ended by force after the grace time.
    void forcedAfterGrace() {
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        Run run({"--ignore-term", "--pid-file", pidFile, "--sleep", "60000"});
        QTRY_VERIFY(PidIn(pidFile) > 0);
        QElapsedTimer timer;
        timer.start();
        run.tool.stop(300ms);
        // Asked politely, and ignoring it: only the grace timer, which needs the event loop,
        // can end it.
        QVERIFY(run.tool.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(run.ended, 5000);
        QVERIFY(timer.elapsed() >= 300);
        QVERIFY(!ProcessRuns(PidIn(pidFile)));
    }

    // Nothing a tool prints can stop the lines or grow without bound.
    void garbageAndEnormousLines() {
        Run run({"--stdout", "page 1 of 2", "--stdout", "\x01\x7f garbage", "--stdout-bytes",
                 "20000000", "--stdout", "joined to the enormous line", "--stdout", "page 2 of 2"});
        QTRY_VERIFY_WITH_TIMEOUT(run.ended, 10000);
        QCOMPARE(run.lines.size(), 4);
        QCOMPARE(run.lines[0], QByteArray("page 1 of 2"));
        QCOMPARE(run.lines[1], QByteArray("\x01\x7f garbage"));
        QCOMPARE(run.lines[2], QByteArray(ToolProcess::LineCap, 'x'));
        QCOMPARE(run.lines[3], QByteArray("page 2 of 2"));
        QCOMPARE(run.tool.exitCode(), 0);
    }

    // A tool that is a script starting the real program, as pdftk is: stopping it ends both,
    // and the run is over only once both are gone.
    void stopEndsWhatTheToolStarted() {
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        const QString script = QStringLiteral("'%1' --pid-file '%2' --sleep 60000; :")
                                   .arg(QStringLiteral(FIXTURE_TOOL), pidFile);
        Run run({"-c", script}, QStringLiteral("/bin/sh"));
        QTRY_VERIFY(PidIn(pidFile) > 0);
        run.tool.stop();
        QTRY_VERIFY_WITH_TIMEOUT(run.ended, 5000);
        QVERIFY(!ProcessRuns(PidIn(pidFile)));
    }

    // What a tool leaves running behind it when it exits is ended before the run is over.
    void nothingOutlivesTheRun() {
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        const QString script = QStringLiteral("'%1' --pid-file '%2' --sleep 60000 & sleep 0.2")
                                   .arg(QStringLiteral(FIXTURE_TOOL), pidFile);
        Run run({"-c", script}, QStringLiteral("/bin/sh"));
        QTRY_VERIFY_WITH_TIMEOUT(run.ended, 5000);
        QVERIFY(PidIn(pidFile) > 0);
        QVERIFY(!ProcessRuns(PidIn(pidFile)));
        QCOMPARE(run.tool.exitCode(), 0);
    }

    void errorTailAndExitCode() {
        QStringList steering;
        for (int i = 1; i <= 8; ++i)
            steering << QStringLiteral("--stderr") << QStringLiteral("line %1").arg(i);
        Run run(steering + QStringList{"--stderr", "   ", "--exit", "3"});
        QTRY_VERIFY(run.ended);
        QCOMPARE(run.tool.errorTail(),
                 (QStringList{"line 4", "line 5", "line 6", "line 7", "line 8"}));
        QCOMPARE(run.tool.exitCode(), 3);
    }

    void startFailure() {
        ToolProcess tool;
        QVERIFY(!tool.start(QStringLiteral("/nonexistent/pdf2swf"), {}));
        QVERIFY(!tool.isRunning());
    }

    // The object never leaves its tool behind, even one that ignores the polite request.
    void endsWithTheObject() {
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        {
            Run run({"--ignore-term", "--pid-file", pidFile, "--sleep", "60000"});
            QTRY_VERIFY(PidIn(pidFile) > 0);
        }
        QVERIFY(!ProcessRuns(PidIn(pidFile)));
    }
};

QTEST_GUILESS_MAIN(ToolProcessTest)
#include "test_toolprocess.moc"
