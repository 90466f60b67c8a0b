/*
 * Tests the tool runner in two layers. First it checks the pure helpers that pick a window style,
 * the creeping bar value, the captions and half-to-even rounding. Then it checks RunAndWait
 * against a fixture tool whose behaviour is steered by command words: sleeps, exit codes, output
 * floods, error lines and written files. Each run goes through an event pump and can take a
 * progress bar, a ToolOutput and a stop request. The tests check that the runner waits only
 * through that pump, keeps events running, outlasts loop exits and an application quit, and
 * reports codes, start failures, error tails and stops.
 */
#include "convert/StopRequest.h"
#include "convert/ToolRunner.h"
#include "support/EventPump.h"
#include "testlib/ProcessProbe.h"
#include "testlib/RecordingProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace flintvale;
using flintvale::test::PidIn;
using flintvale::test::ProcessRuns;
using flintvale::test::RecordingProgress;

namespace {

// One real pump, shared by every test that does not need to count its waits.
QtEventPump pump;

// The real pump, counting how often it is asked to wait.
class CountingPump : public QtEventPump {
public:
    // waits counts the calls and longest keeps the largest wait asked for, so a test can hold
    // every wait to a single poll.
    int waits = 0;
    int longest = 0;
    void waitFor(int milliseconds) override {
        ++waits;
        longest = std::max(longest, milliseconds);
        // Still forwards to the real pump, so the tool's run and the test's timers behave as they
        // do with the plain pump.
        QtEventPump::waitFor(milliseconds);
    }
};

// A bar that throws on every value update, used to see where a failure raised inside the waiting
// loop comes out.
class FailingProgress : public RecordingProgress {
public:
    void setValue(double) override { throw std::runtime_error("The bar refused the value"); }
};

// Builds a command for the fixture tool; the steering entries are added with word, which the
// rendering test shows is written unquoted.
CommandLine fixture(const QStringList& steering) {
    CommandLine line(QStringLiteral(FIXTURE_TOOL));
    for (const QString& word : steering)
        line.word(word);
    return line;
}

QStringList readLines(const QString& path) {
    QFile file(path);
    // A record that cannot be opened gives an empty list, so the comparison fails instead of the
    // test crashing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Each recorded argument ends with a newline, so split leaves an empty piece after the last
    // one; removeLast drops it, while an empty argument still shows as its own empty line.
    lines.removeLast();
    return lines;
}

} // namespace

class ToolRunnerTest : public QObject {
    Q_OBJECT

private slots:
    void windowStyle_data() {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("used");
        // 0 and 6 pass through unchanged; 7 and -1 are both replaced by 6.
        QTest::newRow("hidden") << 0 << 0;
        QTest::newRow("minimised without activation") << 6 << 6;
        QTest::newRow("too large") << 7 << 6;
        QTest::newRow("negative") << -1 << 6;
    }
    void windowStyle() {
        QFETCH(int, given);
        QFETCH(int, used);
        QCOMPARE(runner::EffectiveWindowStyle(given), used);
        // With no style given the default is 6 as well; this is checked in every row, though it
        // depends on none.
        QCOMPARE(runner::EffectiveWindowStyle(std::nullopt), 6);
    }

    void creep_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<QVector<double>>("values"); // at polls 50, 200, 350, ...
        // Each row lists the value expected every 150 polls from poll 50: it starts at start,
        // rises by the step in the row name and stops at the cap. In this row poll 50 gives 25 and
        // poll 200 gives 27; from move 12 (poll 1850) on, the value stays at 48.
        QTest::newRow("four jobs: step 2 (2.5 to even), cap 48")
            << 25 << 4 << QVector<double>{25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 45, 47, 48, 48};
        // With twenty jobs the step rounds to 0, so the value never leaves its start.
        QTest::newRow("twenty jobs: step 0") << 40 << 20 << QVector<double>{40, 40, 40};
        QTest::newRow("one job from 100: step 10, cap 190")
            << 100 << 1 << QVector<double>{100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 190};
        QTest::newRow("three jobs: step 3, cap 63 (63.33 rounds down)")
            << 33 << 3 << QVector<double>{33, 36, 39, 42, 45, 48, 51, 54, 57, 60, 63, 63};
    }
    void creep() {
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(QVector<double>, values);
        for (int move = 0; move < values.size(); ++move) {
            // Only polls 50, 200, 350 and so on yield a value; the poll right after each must
            // yield none, so the bar moves at most once per 150 polls.
            const int poll = 50 + 150 * move;
            QCOMPARE(runner::CreepValue(poll, start, count), std::optional<double>(values[move]));
            QCOMPARE(runner::CreepValue(poll + 1, start, count), std::nullopt);
        }
        // Before poll 50 nothing creeps at all.
        QCOMPARE(runner::CreepValue(49, start, count), std::nullopt);
    }

    void captions() {
        // The counter in the wait caption is the poll minus 50: poll 50 shows 0 and poll 173 shows
        // 123. An empty caption drops the leading name and its comma.
        QCOMPARE(runner::WaitCaption(QStringLiteral("Progress Bar"), 50),
                 QStringLiteral("Progress Bar, Please wait.. 0"));
        QCOMPARE(runner::WaitCaption(QString(), 173), QStringLiteral("Please wait.. 123"));
        // A resting bar with no caption falls back to Progress Bar; any other caption is kept as
        // it is.
        QCOMPARE(runner::RestingCaption(QString()), QStringLiteral("Progress Bar"));
        QCOMPARE(runner::RestingCaption(QStringLiteral("Processing: a.pdf")),
                 QStringLiteral("Processing: a.pdf"));
        // Ties go to the even neighbour: 2.5 to 2, 3.5 to 4 and -0.5 to 0.
        QCOMPARE(runner::RoundHalfEven(2.5), 2);
        QCOMPARE(runner::RoundHalfEven(3.5), 4);
        QCOMPARE(runner::RoundHalfEven(-0.5), 0);
    }

    void commandLineRendering() {
        // Arguments added with path are quoted in the rendered line and those added with word are
        // not. arguments() holds both without quotes, as the tool receives them.
        CommandLine line(QStringLiteral("/app/pdftk"));
        line.path(QStringLiteral("/a b/1.pdf"))
            .path(QStringLiteral("/c/2.pdf"))
            .word(QStringLiteral("cat"))
            .word(QStringLiteral("output"))
            .path(QStringLiteral("/app/joined.pdf"));
        QCOMPARE(
            line.toString(),
            QStringLiteral(R"("/app/pdftk" "/a b/1.pdf" "/c/2.pdf" cat output "/app/joined.pdf")"));
        QCOMPARE(line.arguments(),
                 (QStringList{"/a b/1.pdf", "/c/2.pdf", "cat", "output", "/app/joined.pdf"}));
    }

    // Every argument reaches the tool exactly as given: no shell ever sees the line.
    void argumentsArriveVerbatim() {
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("args.txt"));
        // Quotes, leading dashes, shell syntax, non-ASCII text and an empty string could each be
        // mangled if the line went through a shell or were split on spaces.
        const QStringList odd{
            QStringLiteral("a \"quoted\" name.pdf"), QStringLiteral("-o"),
            QStringLiteral("-leading-dash.pdf"),     QStringLiteral("$(touch x); *"),
            QStringLiteral("Bücher – 書.pdf"),       QString()};
        CommandLine line(QStringLiteral(FIXTURE_TOOL));
        line.word(QStringLiteral("--record")).path(record).word(QStringLiteral("--"));
        for (const QString& each : odd)
            line.path(each);
        QCOMPARE(RunAndWait(line, pump, 0), 0);
        const QStringList expected =
            QStringList{QStringLiteral("--record"), record, QStringLiteral("--")} + odd;
        QCOMPARE(readLines(record), expected);
        // Had a shell run the line, the command substitution would have created x in the working
        // folder.
        QVERIFY(!QFile::exists(QStringLiteral("x")));
    }

    void exitCodes() {
        QCOMPARE(RunAndWait(fixture({"--exit", "3"}), pump, 0), 3);
        QCOMPARE(RunAndWait(fixture({}), pump, 0), 0);
    }

    void startFailure() {
        RecordingProgress bar;
        // A program that cannot be started yields a negative code built on StartFailureBase, and
        // the bar is never touched, not even reset.
        const int code = RunAndWait(CommandLine(QStringLiteral("/nonexistent/pdf2swf")), pump, 0,
                                    &bar, bar.text(), 0, 1);
        QCOMPARE(code, runner::StartFailureBase + 53);
        QVERIFY(code < 0);
        QVERIFY(bar.texts.isEmpty());
        QVERIFY(bar.values.isEmpty());
    }

    // A tool that reads its input, or floods its output, must not hang the program.
    void inputIsEmptyAndOutputNeverBlocks() {
        // One tool reads its standard input and the other writes twenty million bytes to standard
        // output; neither may stall the run, and each must end with its own code.
        QCOMPARE(RunAndWait(fixture({"--read-stdin", "--exit", "4"}), pump, 0), 4);
        QCOMPARE(RunAndWait(fixture({"--stdout-bytes", "20000000", "--exit", "5"}), pump, 0), 5);
    }

    void errorOutputTail() {
        QStringList steering;
        for (int i = 1; i <= 8; ++i)
            steering << QStringLiteral("--stderr") << QStringLiteral("line %1").arg(i);
        ToolOutput output;
        QCOMPARE(RunAndWait(fixture(steering + QStringList{"--exit", "1"}), pump, 0, nullptr, {}, 0,
                            1, &output),
                 1);
        QCOMPARE(output.errorTail, (QStringList{"line 4", "line 5", "line 6", "line 7", "line 8"}));
    }

    void shortJobLeavesBarAlone() {
        RecordingProgress bar;
        bar.caption = QStringLiteral("Processing: a.pdf");
        // A 150 ms job ends long before the counter or the creep begins, so the bar only gets its
        // resting caption once and no value.
        RunAndWait(fixture({"--sleep", "150"}), pump, 0, &bar, bar.text(), 50, 2);
        QCOMPARE(bar.texts, QStringList{"Processing: a.pdf"});
        QVERIFY(bar.values.isEmpty());

        RecordingProgress empty;
        // With an empty caption the resting text is Progress Bar.
        RunAndWait(fixture({}), pump, 0, &empty, QString(), 0, 1);
        QCOMPARE(empty.texts, QStringList{"Progress Bar"});
    }

    void windowEventsRunWhileWaiting() {
        bool ran = false;
        // The timer can only fire if the runner processes events while the tool sleeps for 400 ms.
        QTimer::singleShot(50, this, [&] { ran = true; });
        RunAndWait(fixture({"--sleep", "400"}), pump, 0);
        QVERIFY(ran);
    }

    // The runner waits only through the pump it is given, a poll at a time.
    void waitsThroughTheGivenPump() {
        CountingPump counting;
        // At least one wait, and none longer than a single poll, shows that the runner neither
        // blocks on the process nor sleeps past a poll.
        RunAndWait(fixture({"--sleep", "400"}), counting, 0);
        QVERIFY(counting.waits >= 1);
        QVERIFY(counting.longest <= runner::PollMilliseconds);
    }

    // Ending the program while a tool runs ends the tool with it: its result never appears,
    // and nothing is left in the temporary folder.
    void toolEndsWithTheProgram() {
        QTemporaryDir dir;
        // TMPDIR sends the runner's temporary files into a folder of their own, so any leftover
        // can be seen.
        QTemporaryDir temporary;
        const QString result = dir.filePath(QStringLiteral("result.swf"));
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        QProcess runner;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        runner.setProcessEnvironment(environment);
        runner.start(QStringLiteral(ABANDONING_RUNNER),
                     {pidFile, "--pid-file", pidFile, "--sleep", "400", "--stderr", "late warning",
                      "--stdout-bytes", "200000", "--write", result});
        QVERIFY(runner.waitForFinished(5000));
        QCOMPARE(runner.exitCode(), 0);
        // The tool's id must have been recorded, and then the tool must be gone within ten
        // seconds; the absent result shows it did not run to its end.
        QVERIFY(PidIn(pidFile) > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!ProcessRuns(PidIn(pidFile)), 10000);
        QVERIFY(!QFile::exists(result));
        QVERIFY(QDir(temporary.path()).isEmpty());
    }

    // Whatever happens in the events run meanwhile, the runner returns only once the tool has
    // ended: a quit of the application, a nested event loop left at once.
    void waitsOnWhenTheEventLoopIsLeft() {
        QElapsedTimer clock;
        clock.start();
        // The quit comes at 50 ms and the nested loop, left at once, at 100 ms, both inside the
        // tool's 400 ms sleep. The runner must still return the tool's own code 6, and no earlier
        // than 400 ms.
        QTimer::singleShot(50, [] { QCoreApplication::quit(); });
        QTimer::singleShot(100, [] {
            QEventLoop nested;
            QTimer::singleShot(0, &nested, [&nested] { nested.exit(); });
            nested.exec();
        });
        QCOMPARE(RunAndWait(fixture({"--sleep", "400", "--exit", "6"}), pump, 0), 6);
        QVERIFY(clock.elapsed() >= 400);
    }

    // A bar that fails while pages come in: the tool runs to its end, and the failure reaches
    // the caller after that, not the event loop.
    void barFailureComesAfterTheEnd() {
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        const QString result = dir.filePath(QStringLiteral("result.swf"));
        FailingProgress bar;
        // The bar throws on its first value. The exception must come out of RunAndWait itself, and
        // only after the tool has written its result and ended.
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            RunAndWait(fixture({"--pid-file", pidFile, "--pages", "3", "20", "--write", result}),
                       pump, 0, &bar, bar.text(), 0, 1));
        QVERIFY(QFile::exists(result));
        QVERIFY(!ProcessRuns(PidIn(pidFile)));
    }

    // A stop request ends the tool; one asked before the start ends it at once.
    void stopRequest() {
        StopRequest stop;
        ToolOutput output;
        // The stop is asked 100 ms into a run that would otherwise last a minute.
        QTimer::singleShot(100, &stop, &StopRequest::ask);
        // The tool would run for a minute and then exit with 0: a non-zero end is the stop's.
        QVERIFY(RunAndWait(fixture({"--sleep", "60000"}), pump, 0, nullptr, {}, 0, 1, &output,
                           {{}, {}, &stop}) != 0);
        QVERIFY(output.stopped);

        // The request stays asked, so this run is stopped from its start.
        RunAndWait(fixture({"--sleep", "60000"}), pump, 0, nullptr, {}, 0, 1, &output,
                   {{}, {}, &stop});
        QVERIFY(output.stopped);

        // The same output is reused without a stop request; stopped reads false again, so each run
        // resets it.
        RunAndWait(fixture({}), pump, 0, nullptr, {}, 0, 1, &output);
        QVERIFY(!output.stopped);
    }

    // The one slow case: a job over five seconds shows the counter and the first creep.
    void longJobCountsAndCreeps() {
        RecordingProgress bar;
        // 25 and 4 set the creep as in creep_data, so the first value the bar receives is 25.
        RunAndWait(fixture({"--sleep", "5600"}), pump, 0, &bar, QString(), 25, 4);
        QVERIFY(bar.texts.size() >= 2);
        QCOMPARE(bar.texts.first(), QStringLiteral("Please wait.. 0"));
        // Between the first and the last text, each shown counter is one more than the one before.
        for (int i = 1; i + 1 < bar.texts.size(); ++i)
            QCOMPARE(bar.texts[i], QStringLiteral("Please wait.. %1").arg(i));
        // Once the tool ends, the bar returns to its resting caption.
        QCOMPARE(bar.texts.last(), QStringLiteral("Progress Bar"));
        // A machine slow enough to stretch the run past the next creep adds a value after it.
        QVERIFY(!bar.values.isEmpty());
        QCOMPARE(bar.values.first(), 25.0);
    }
};

QTEST_GUILESS_MAIN(ToolRunnerTest)
#include "test_toolrunner.moc"
