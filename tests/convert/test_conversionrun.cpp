#include "RunBench.h"
#include "convert/ConversionMessages.h"
#include "convert/ConversionRun.h"
#include "convert/JoinedFileLock.h"
#include "convert/PdfJoin.h"
#include "convert/ToolProcess.h"
#include "platform/FileLock.h"
#include "support/EventPump.h"
#include "testlib/MinimalPdf.h"
#include "testlib/ProcessProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace flintvale;
using namespace flintvale::test;
using W = MainWindow;
using Behaviour = StandInTools::Behaviour;

namespace {

// The captions a run set, each once, in order.
QStringList captionsOf(const RecordingProgress& bar) {
    // Only consecutive repeats collapse, so a caption that comes back later is listed again: texts
    // {"A", "A", "B", "A"} give {"A", "B", "A"}, which is how "Progress Bar" can open and close
    // the expected list.
    QStringList distinct;
    for (const QString& text : bar.texts)
        if (distinct.isEmpty() || distinct.constLast() != text)
            distinct.append(text);
    return distinct;
}

// Asks pdfinfo for the page count, giving -1 when the tool cannot be run, takes longer than 30
// seconds, exits non-zero, or prints no "Pages:" line.
int pdfPages(const QString& path) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    if (!pdfinfo.waitForFinished(30000) || pdfinfo.exitCode() != 0)
        return -1;
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Stops the bench's run as soon as the condition holds, looking every 10 ms.
void stopWhen(Bench& bench, std::function<bool()> condition) {
    // Each call adds another connection to the same watcher, so a bench should use this once;
    // bench is captured by reference and must outlive the run.
    QObject::connect(&bench.watcher, &QTimer::timeout, [&bench, condition] {
        if (!condition())
            return;
        bench.watcher.stop();
        // Both the watcher and the run stop on the first tick where the condition holds, so the
        // run is asked to stop only once.
        bench.run->stop();
    });
    // The ticks are only seen while the run pumps events, which the blocking click does.
    bench.watcher.start(10);
}

// Its setValue throws on every call, so each step that moves the bar fails;
// failingStepIsReportedAndRunEnds counts the reports this produces.
class ThrowingProgress : public RecordingProgress {
public:
    void setValue(double) override { throw std::runtime_error("The bar refused the value"); }
};

} // namespace

// Registers Behaviour with the meta-type system so it can be a QTest data column and be fetched
// with QFETCH.
Q_DECLARE_METATYPE(flintvale::test::StandInTools::Behaviour)

class ConversionRunTest : public QObject {
    Q_OBJECT

private slots:
    // Which choices let a run start, and what it says when they do not.
    void refusals_data() {
        // Entries are added as docs/1.pdf up to docs/N.pdf, so 0 gives an empty list.
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("mode"); // 0: neither button set
        QTest::addColumn<int>("destination");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QString>("refusal"); // empty: the run goes ahead

        // Short names for the option indices used in the rows below: two mode buttons, then two
        // destination choices.
        const int many = W::Option1, one = W::Option2, there = W::Option3, beside = W::Option4;
        QTest::newRow("empty list") << 0 << many << there << true << messages::NoFilesAdded;
        QTest::newRow("many to one, missing folder")
            << 2 << many << there << false << messages::FolderMissing;
        QTest::newRow("one to one, missing folder")
            << 2 << one << there << false << messages::FolderMissing;
        // A missing folder refuses a run only when results go to that folder; beside the sources
        // it is never read, so the run goes ahead.
        QTest::newRow("many to one beside sources, missing folder")
            << 2 << many << beside << false << QString();
        QTest::newRow("one to one beside sources, missing folder")
            << 2 << one << beside << false << QString();
        QTest::newRow("no mode set") << 2 << 0 << there << true << messages::ChooseMode;
        QTest::newRow("no destination set") << 2 << one << 0 << true << messages::ChooseDestination;
    }
    void refusals() {
        QFETCH(int, entries);
        QFETCH(int, mode);
        QFETCH(int, destination);
        QFETCH(bool, folderExists);
        QFETCH(QString, refusal);

        Bench bench;
        for (int i = 1; i <= entries; ++i)
            bench.add({QStringLiteral("docs/%1.pdf").arg(i)});
        // The five flags are cleared first, so only the row's two choices are set; a 0 in a column
        // sets only the first slot, which stands for "neither button set".
        bench.window.options = {false, false, false, false, false};
        bench.window.options[mode] = true;
        bench.window.options[destination] = true;
        // For a missing folder the text names files/missing/, which nothing creates.
        bench.window.folderText = bench.files.filePath(folderExists ? QString() : "missing/");

        // The click returns only when the run has ended or was refused, so the checks below see
        // its final state.
        bench.run->PushButton5_Click();

        // Whether refused or finished, exactly one message has been shown and the run is no longer
        // converting.
        QVERIFY(!bench.run->converting());
        QCOMPARE(bench.window.scripted.messages().size(), 1);
        if (refusal.isEmpty()) {
            // Rows with no refusal only need to prove the run started; its details are checked
            // elsewhere.
            QVERIFY(bench.lastMessage().startsWith(QStringLiteral("Done.")));
            return;
        }
        QCOMPARE(bench.lastMessage(), refusal);
        // A refusal happens before any work: no tool ran, the pointer never changed and the bar
        // got neither value nor caption.
        QVERIFY(bench.tools.runs().isEmpty());
        QVERIFY(bench.window.pointer.history.isEmpty());
        QVERIFY(bench.window.bar.values.isEmpty());
        QVERIFY(bench.window.bar.texts.isEmpty());
    }

    void oneToOne_data() {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<bool>("toText2");
        QTest::addColumn<QString>("text2"); // relative to the files folder
        QTest::addColumn<QStringList>("outputs");

        // A leading dash, quotes and non-ASCII letters must reach pdf2swf as plain file names, not
        // as options or broken arguments.
        const QStringList odd{QStringLiteral("in/-leading dash.pdf"),
                              QStringLiteral("in/it's \"quoted\".pdf"),
                              QStringLiteral("in/naïve Ærø 文書.pdf")};
        QTest::newRow("to the folder, with trailing separator")
            << QStringList{"a/Report.final.pdf", "b/x y.pdf"} << true << "out/"
            << QStringList{"out/Report.final.swf", "out/x y.swf"};
        // The output path must come out the same whether or not the folder text ends in a
        // separator.
        QTest::newRow("to the folder, without trailing separator")
            << QStringList{"a/Report.final.pdf"} << true << "out"
            << QStringList{"out/Report.final.swf"};
        // Beside each source, "two.PDF" still becomes "two.swf", so the extension is replaced
        // whatever its case.
        QTest::newRow("beside each source") << QStringList{"a/one.pdf", "b/sub/two.PDF"} << false
                                            << "out/" << QStringList{"a/one.swf", "b/sub/two.swf"};
        QTest::newRow("odd names")
            << odd << true << "out/"
            << QStringList{"out/-leading dash.swf", "out/it's \"quoted\".swf",
                           "out/naïve Ærø 文書.swf"};
    }
    void oneToOne() {
        QFETCH(QStringList, sources);
        QFETCH(bool, toText2);
        QFETCH(QString, text2);
        QFETCH(QStringList, outputs);

        Bench bench;
        bench.add(sources);
        bench.path(QStringLiteral("out/x"));
        bench.window.choose(W::Option2);
        bench.window.choose(toText2 ? W::Option3 : W::Option4);
        // Holds a path inside the bench's files folder even for the beside-sources row, where it
        // must be ignored.
        bench.window.folderText = bench.files.filePath(text2);

        bench.run->PushButton5_Click();

        QVector<QStringList> expected;
        QStringList captions;
        QVector<double> values;
        // One pdf2swf run per source, in list order; each output must exist afterwards.
        for (int i = 0; i < sources.size(); ++i) {
            expected.append(bench.pdf2swfRun(bench.path(sources[i]), bench.path(outputs[i])));
            QVERIFY(QFileInfo::exists(bench.path(outputs[i])));
            captions.append("Processing: " + QFileInfo(sources[i]).fileName());
            // Each source owns an equal share of 100 and the bar is set to where that share
            // starts: for two sources the values are 0 and 50.
            values.append(double(i) / sources.size() * 100); // the start of its share
        }
        QCOMPARE(bench.tools.runs(), expected);
        QCOMPARE(captionsOf(bench.window.bar), captions + QStringList{"Progress Bar"});
        // After the last source the bar is set back to 0 and its caption back to "Progress Bar".
        QCOMPARE(bench.window.bar.values, values + QVector<double>{0});
        // The pointer is switched to the hourglass before any other pointer change.
        QCOMPARE(bench.window.pointer.history.first(), int(WindowPointer::Hourglass));
        QCOMPARE(bench.lastMessage(),
                 toText2 ? "Done.\r\rOutput SWF files are located in " + bench.window.folderText
                         : QStringLiteral(
                               "Done.\r\rOutput SWF files are located beside their source files."));
        // Shared checks that the bench has gone back to its idle state after the run.
        bench.verifyAtRest();
    }

    void manyToOne_data() {
        QTest::addColumn<bool>("toText2");
        QTest::newRow("to the folder") << true;
        QTest::newRow("into the first source's folder") << false;
    }
    void manyToOne() {
        QFETCH(bool, toText2);

        Bench bench;
        const QStringList sources{"first/a b.pdf", "second/-c.pdf", "second/ü.pdf"};
        bench.add(sources);
        bench.window.choose(toText2 ? W::Option3 : W::Option4);
        // chopped(1) drops the trailing "x" and leaves the out folder's path with its separator.
        bench.window.folderText = bench.path(QStringLiteral("out/x")).chopped(1);
        // An empty joined.pdf from an earlier run must not count as this run's join; the join must
        // write it again.
        QFile stale(bench.app(QStringLiteral("joined.pdf")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        bench.run->PushButton5_Click();

        const QString joined = bench.app(QStringLiteral("joined.pdf"));
        const QString output =
            toText2 ? bench.path("out/output.swf") : bench.path("first/output.swf");
        QStringList inputs;
        for (const QString& source : sources)
            inputs.append(bench.path(source));
        // Exactly two tool runs: pdftk joins every source into joined.pdf in list order, then
        // pdf2swf converts that file to output.swf.
        QCOMPARE(bench.tools.runs(), (QVector<QStringList>{bench.pdftkRun(inputs, joined),
                                                           bench.pdf2swfRun(joined, output)}));
        // The join's share first, then the conversion's from its end.
        QCOMPARE(bench.window.bar.values, (QVector<double>{0, run::JoinShare, 0}));
        // Many to one shows no per-file caption; the bar keeps its resting caption throughout.
        QCOMPARE(captionsOf(bench.window.bar), QStringList{"Progress Bar"});
        QCOMPARE(bench.lastMessage(), "Done.\r\rSWF file created: " + output);
        QVERIFY(QFileInfo::exists(joined));
        bench.verifyAtRest();
    }

    // A run succeeds only where a tool exited with 0 and wrote its output during this run.
    void oneToOneFailures_data() {
        // Behaviour's fields, as the rows use them: whether the tool writes its output, its exit
        // status, a path fragment marking sources it fails on, and a fourth used by other tests.
        QTest::addColumn<Behaviour>("pdf2swf");
        QTest::addColumn<bool>("toolMissing");
        QTest::addColumn<QStringList>("reasons"); // per source; empty: converted

        // The reasons are the window's own words for what the exit status says.
        const QString untouched = QStringLiteral("could not be converted: no SWF file was written");
        QTest::newRow("stale outputs left untouched")
            << Behaviour{false, 0, {}, {}} << false << QStringList{untouched, untouched};
        QTest::newRow("exit status of a kind, without error lines")
            << Behaviour{true, 8, {}, {}} << false
            << QStringList{"is protected by a password", "is protected by a password"};
        // The fragment "first" matches only src/first.pdf, so the second source converts and the
        // message reports 1 of 2 converted.
        QTest::newRow("first fails, last succeeds")
            << Behaviour{true, 0, "first", {}} << false
            << QStringList{"could not be converted", QString()};
        const QString missing =
            QStringLiteral("could not be converted: <pdf2swf> could not be started");
        QTest::newRow("tool missing") << Behaviour{} << true << QStringList{missing, missing};
    }
    void oneToOneFailures() {
        QFETCH(Behaviour, pdf2swf);
        QFETCH(bool, toolMissing);
        QFETCH(QStringList, reasons);

        Bench bench;
        const QStringList sources{bench.path("src/first.pdf"), bench.path("src/last.pdf")};
        bench.window.list.setEntries(sources);
        bench.window.choose(W::Option2);
        bench.window.choose(W::Option4);
        for (const QString& source : sources) {
            // Pre-creates each expected output beside its source, so a success must rest on this
            // run writing the file, not on the file existing.
            QFile old(QString(source).replace(".pdf", ".swf"));
            QVERIFY(old.open(QIODevice::WriteOnly));
        }
        bench.tools.pdf2swf(pdf2swf);
        if (toolMissing)
            QFile::remove(bench.app(QStringLiteral("pdf2swf")));

        bench.run->PushButton5_Click();

        QVector<messages::Failure> failures;
        // Placeholders in the reasons are filled in with real paths; an empty reason means that
        // source converted and is left out of the list.
        for (int i = 0; i < sources.size(); ++i)
            if (!reasons[i].isEmpty())
                failures.append({sources[i], QString(reasons[i])
                                                 .replace("<first>", sources[0])
                                                 .replace("<pdf2swf>", bench.app("pdf2swf"))});
        // The folder argument is empty because results go beside the sources.
        QCOMPARE(bench.lastMessage(), messages::OneToOneFailed(sources.size() - failures.size(),
                                                               sources.size(), {}, failures));
        QCOMPARE(bench.lastMessage().left(20), QStringLiteral("Conversion failed.\r\r"));
        bench.verifyAtRest();
    }

    void longFailureListIsCut() {
        Bench bench;
        for (int i = 1; i <= 13; ++i)
            bench.window.list.add(bench.path(QStringLiteral("src/%1.pdf").arg(i)));
        bench.window.choose(W::Option2);
        bench.window.choose(W::Option4);
        // The fragment "src/" matches every source, so all 13 fail.
        bench.tools.pdf2swf({true, 0, QStringLiteral("src/"), {}});

        bench.run->PushButton5_Click();

        // Lines are split on single carriage returns, so each "\r\r" leaves an empty line: header,
        // blank, summary, blank, then the named failures and one closing line.
        const QStringList lines = bench.lastMessage().split(QLatin1Char('\r'));
        // 13 failures with 3 left over in the closing line means FailuresNamed is 10 here, giving
        // 4 + 10 + 1 = 15 lines.
        QCOMPARE(lines.size(), 4 + messages::FailuresNamed + 1);
        QCOMPARE(lines[0], QStringLiteral("Conversion failed."));
        QCOMPARE(lines[2], QStringLiteral("No SWF file was created."));
        QCOMPARE(lines[4], bench.path("src/1.pdf") + ": could not be converted");
        QCOMPARE(lines.constLast(), QStringLiteral("and 3 more"));
        // The cut only shortens the message; every source was still tried.
        QCOMPARE(bench.tools.runs().size(), 13);
    }

    void manyToOneFailures_data() {
        QTest::addColumn<Behaviour>("pdftk");
        QTest::addColumn<Behaviour>("pdf2swf");
        QTest::addColumn<bool>("toolsMissing");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("converted"); // whether pdf2swf ran

        // The stale joined.pdf must not be taken for pdftk's output when pdftk writes nothing.
        QTest::newRow("join writes nothing, stale joined file")
            << Behaviour{false, 0, {}, {}} << Behaviour{} << false
            << "The PDF files could not be joined: pdftk wrote no output file" << false;
        QTest::newRow("join fails with an error line")
            << Behaviour{false, 2, "docs", {}} << Behaviour{} << false
            << "The PDF files could not be joined: Error: cannot open <first>" << false;
        QTest::newRow("conversion leaves the stale output")
            << Behaviour{} << Behaviour{false, 0, {}, {}} << false
            << "The joined PDF file could not be converted: no SWF file was written" << true;
        QTest::newRow("both tools missing")
            << Behaviour{} << Behaviour{} << true
            << "The PDF files could not be joined: <pdftk> could not be started" << false;
    }
    void manyToOneFailures() {
        QFETCH(Behaviour, pdftk);
        QFETCH(Behaviour, pdf2swf);
        QFETCH(bool, toolsMissing);
        QFETCH(QString, detail);
        QFETCH(bool, converted);

        Bench bench;
        bench.add({"docs/a.pdf", "docs/b.pdf"});
        bench.window.choose(W::Option4);
        bench.tools.pdftk(pdftk);
        bench.tools.pdf2swf(pdf2swf);
        if (toolsMissing) {
            QFile::remove(bench.app("pdftk"));
            QFile::remove(bench.app("pdf2swf"));
        }
        // A stale joined file and a stale output.swf are both in place before the run, so neither
        // can pass for a result.
        for (const QString& stale : {bench.app("joined.pdf"), bench.path("docs/output.swf")}) {
            QFile file(stale);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        bench.run->PushButton5_Click();

        // The expected detail gets the first source's path and the full pdftk path put into its
        // placeholders.
        detail.replace("<first>", bench.path("docs/a.pdf")).replace("<pdftk>", bench.app("pdftk"));
        QCOMPARE(bench.lastMessage(), "Conversion failed.\r\r" + detail);
        // Missing tools record no run; otherwise pdf2swf runs after pdftk only where the join
        // succeeded.
        QCOMPARE(bench.tools.runs().size(), toolsMissing ? 0 : converted ? 2 : 1);
        if (!converted && !toolsMissing)
            QVERIFY(!QFileInfo::exists(bench.app("joined.pdf"))); // the stale one went first
        bench.verifyAtRest();
    }

    // Clicks, additions and reordering while a tool runs reach neither this run nor a new one.
    void changesDuringRun() {
        Bench bench;
        bench.add({"src/1.pdf", "src/2.pdf"});
        bench.window.choose(W::Option2);
        bench.window.choose(W::Option4);
        // The fourth field is set here so that the run is still converting when the 150 ms timer
        // fires, as the check on convertingMeanwhile requires.
        bench.tools.pdf2swf({true, 0, {}, QStringLiteral("0.4")});
        bool convertingMeanwhile = false;
        // At 150 ms, in the middle of the run: a second click, a new entry, a swap of entries and
        // a switch to many-to-one.
        QTimer::singleShot(150, [&] {
            convertingMeanwhile = bench.run->converting();
            bench.run->PushButton5_Click();
            bench.window.list.add(bench.path("src/3.pdf"));
            bench.window.list.swap(1, 2);
            bench.window.choose(W::Option1);
        });

        bench.run->PushButton5_Click();

        QVERIFY(convertingMeanwhile);
        // Only the two sources listed at the click were converted, in their first order, and the
        // late mode switch had no effect.
        QCOMPARE(bench.tools.runs(),
                 (QVector<QStringList>{
                     bench.pdf2swfRun(bench.path("src/1.pdf"), bench.path("src/1.swf")),
                     bench.pdf2swfRun(bench.path("src/2.pdf"), bench.path("src/2.swf"))}));
        QCOMPARE(bench.lastMessage(), messages::OneToOneDoneBesideSources());
        bench.verifyAtRest();
    }

    // Pipes and folders are never handed to a tool (it would wait on a pipe for ever), and no
    // entry overwrites another's result: the first keeps the name, later ones are left out,
    // and a source listed twice is converted once. Results are named after the file alone.
    void oneToOneLeavesOutWhatItCannotConvert() {
        Bench bench;
        // Creates these source files; the entry list is set below with paths chosen by hand.
        bench.add({"a/doc.pdf", "b/doc.pdf", "v1.2/README", "v1.3/README"});
        const QString pipe = bench.path("pipes/pipe.pdf");
        // A named pipe whose name ends in .pdf; opening it for reading would block until something
        // writes to it.
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        // chopped(2) removes "/x", leaving the path of folder.pdf, a folder whose name looks like
        // a PDF file.
        const QString folder = bench.path("folder.pdf/x").chopped(2);
        const auto at = [&](const char* relative) {
            return bench.path(relative);
        };
        // The order matters: a/doc.pdf claims doc.swf before b/doc.pdf, the second a/doc.pdf is
        // the same source again, and v1.2/README claims README.swf before v1.3/README.
        bench.window.list.setEntries({at("a/doc.pdf"), pipe, at("b/doc.pdf"), at("a/doc.pdf"),
                                      folder, at("v1.2/README"), at("v1.3/README")});
        bench.window.choose(W::Option2);
        // chopped(2) leaves the out folder's path with no trailing separator.
        bench.window.folderText = bench.path("out/x").chopped(2);

        bench.run->PushButton5_Click();

        // The dot in "v1.2" is not taken as an extension: README becomes README.swf, not v1.swf.
        QCOMPARE(bench.tools.runs(),
                 (QVector<QStringList>{bench.pdf2swfRun(at("a/doc.pdf"), at("out/doc.swf")),
                                       bench.pdf2swfRun(at("v1.2/README"), at("out/README.swf"))}));
        // Six files (the one listed twice counts once), two of them converted.
        QCOMPARE(bench.lastMessage(),
                 messages::OneToOneFailed(
                     2, 6, bench.window.folderText,
                     {{pipe, "is not a regular file"},
                      {at("b/doc.pdf"), "another file in this run is saved as doc.swf"},
                      {folder, "is not a regular file"},
                      {at("v1.3/README"), "another file in this run is saved as README.swf"}}));
        bench.verifyAtRest();
    }

    // Many to one fails before the join, naming the entry; the joined file is left alone.
    void manyToOneRefusesAPipe() {
        Bench bench;
        bench.add({"docs/a.pdf"});
        const QString pipe = bench.path("docs/pipe.pdf");
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        bench.window.list.add(pipe);
        bench.window.choose(W::Option4);
        // The existing joined.pdf must survive, since the run refuses before it would replace it.
        QFile stale(bench.app("joined.pdf"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        bench.run->PushButton5_Click();

        // No pdftk run: the pipe is caught while checking entries, before anything is joined.
        QVERIFY(bench.tools.runs().isEmpty());
        QVERIFY(QFileInfo::exists(bench.app("joined.pdf")));
        QCOMPARE(bench.lastMessage(), "Conversion failed.\r\r" + pipe + ": is not a regular file");
        bench.verifyAtRest();
    }

    // Two windows never share the joined file. A run that finds it held by another ends at
    // once, naming that run and touching nothing; a run holds it until its conversion ends.
    void joinedFileHeldByAnotherRun() {
        Bench bench;
        bench.add({"docs/a.pdf", "docs/b.pdf"});
        bench.window.choose(W::Option4);
        const QString joined = bench.app("joined.pdf");
        QFile stale(joined);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // Five bytes, so the size check below shows the file was neither removed nor rewritten.
        stale.write("stale");
        stale.close();
        // Takes the lock file next to joined.pdf under another owner's label, as a second window
        // would.
        platform::FileLock other(joined + ".lock");
        QVERIFY(other.tryLock("process 4242"));

        bench.run->PushButton5_Click();

        QVERIFY(bench.tools.runs().isEmpty());
        QCOMPARE(QFileInfo(joined).size(), 5);
        // The message names the joined file and the owner label read from the lock.
        QCOMPARE(bench.lastMessage(), JoinedFileLock::InUse(joined, "process 4242"));
        QVERIFY(bench.lastMessage().startsWith("Another Flintvale window (process 4242)"));
        bench.verifyAtRest();

        other.unlock();
        // The lock is free again; pdf2swf is slowed so the probe below runs while the conversion
        // is still going.
        bench.tools.pdf2swf({true, 0, {}, QStringLiteral("0.4")});
        bool heldMeanwhile = false;
        QTimer::singleShot(150, [&] {
            platform::FileLock probe(joined + ".lock");
            // A probe that cannot take the lock proves this run still holds it during conversion.
            heldMeanwhile = !probe.tryLock();
        });
        bench.run->PushButton5_Click();
        QVERIFY(heldMeanwhile);
        QCOMPARE(bench.lastMessage(),
                 "Done.\r\rSWF file created: " + bench.path("docs/output.swf"));
        // After the run the lock can be taken again, so it was released when the run ended.
        QVERIFY(other.tryLock());
    }

    // A run that ends inside another busy handler (a folder scan) leaves the window busy.
    void runInsideAnotherBusyHandler() {
        Bench bench;
        bench.add({"src/1.pdf"});
        bench.window.choose(W::Option2);
        bench.window.choose(W::Option4);
        // The busy state entered here stands for the outer handler, such as a folder scan, that is
        // still running.
        bench.window.pointer.beginBusy();

        bench.run->PushButton5_Click();

        QCOMPARE(bench.lastMessage(), messages::OneToOneDoneBesideSources());
        // The run's end leaves the hourglass because the outer busy state has not ended.
        QCOMPARE(bench.window.pointer.current, int(WindowPointer::Hourglass));
        bench.window.pointer.endBusy();
        // Only the outer handler's matching endBusy restores the default pointer.
        QCOMPARE(bench.window.pointer.current, int(WindowPointer::Default));
    }

    // A failing step is reported with its label and the run goes on to its end.
    void failingStepIsReportedAndRunEnds() {
        Bench bench;
        bench.add({"src/1.pdf"});
        bench.window.choose(W::Option2);
        bench.window.choose(W::Option4);
        ThrowingProgress bar;
        // The run's bar is swapped for one that throws on every value.
        bench.window.activeBar = &bar;

        bench.run->PushButton5_Click();

        const QStringList shown = bench.window.scripted.messages();
        // Two failing steps give two warning messages, then the normal done message, so a failure
        // does not end the run early.
        QCOMPARE(shown.size(), 3);
        for (const int i : {0, 1}) {
            QVERIFY(
                shown[i].startsWith("The bar refused the value\r\n" + run::Location + "at line "));
            QCOMPARE(bench.window.scripted.shown[i].icon, Dialogs::Icon::Exclamation);
        }
        // The two reports point at two different places in the run's code.
        QVERIFY(shown[0].contains("at line 166\r"));
        QVERIFY(shown[1].contains("at line 188\r"));
        QCOMPARE(shown[2], messages::OneToOneDoneBesideSources());
        QVERIFY(!bench.run->converting());
        // Even after the failures the run has ended and the pointer is back to default.
        QCOMPARE(bench.window.pointer.current, int(WindowPointer::Default));
    }

    // A join too long for one command line is made in batches that each fit.
    void joinInBatches() {
        Bench bench;
        QStringList inputs;
        for (int i = 1; i <= 7; ++i) {
            bench.add({QStringLiteral("docs/part %1.pdf").arg(i)});
            inputs.append(bench.window.list.entries().constLast());
        }
        bench.window.choose(W::Option4);
        // The limit is the length of a command joining exactly two inputs, so no batch can hold
        // more than two of the seven parts.
        const qsizetype limit = CommandLength(
            JoinCommand(bench.app("pdftk"), inputs.mid(0, 2), bench.app("joined-1-1.pdf")));
        bench.limitCommandsTo(limit);

        bench.run->PushButton5_Click();

        const auto runs = bench.tools.runs();
        QStringList firstRoundInputs;
        // Every recorded command, pdftk and pdf2swf alike, is rebuilt as a CommandLine so its
        // length can be measured the way the run measures it.
        for (const QStringList& each : runs) {
            CommandLine line(each.first());
            for (const QString& argument : each.mid(1))
                line.word(argument);
            QVERIFY(CommandLength(line) <= limit);
            // Joins of the first round write joined-1-… files; their inputs are the words between
            // the program and the command's last three.
            if (each.constLast().contains(QStringLiteral("/joined-1-")))
                firstRoundInputs += each.mid(1, each.size() - 4);
        }
        // Together the first-round joins take every input exactly once and in list order, so page
        // order is kept.
        QCOMPARE(firstRoundInputs, inputs);
        QVERIFY(runs.size() > 5); // several rounds
        // The last join writes joined.pdf, and the final run converts it.
        QCOMPARE(runs[runs.size() - 2].constLast(), bench.app("joined.pdf"));
        QCOMPARE(runs.constLast(),
                 bench.pdf2swfRun(bench.app("joined.pdf"), bench.path("docs/output.swf")));
        // No intermediate joined-* file is left in the tools folder.
        QCOMPARE(QDir(bench.tools.folder()).entryList({"joined-*"}), QStringList());
        QCOMPARE(bench.lastMessage(),
                 "Done.\r\rSWF file created: " + bench.path("docs/output.swf"));
    }

    void joinRefusedWhenOnePathIsTooLong() {
        Bench bench;
        // 64 is too short for a join of even one input at the bench's paths, so the plan fails
        // before any tool runs.
        bench.limitCommandsTo(64);
        bench.add({"docs/a.pdf"});
        bench.window.choose(W::Option4);

        bench.run->PushButton5_Click();

        QVERIFY(bench.tools.runs().isEmpty());
        QCOMPARE(bench.lastMessage(),
                 "Conversion failed.\r\rThe PDF files could not be joined: The path \"" +
                     bench.path("docs/a.pdf") + "\" is too long to be handed to pdftk.");
        bench.verifyAtRest();
    }

    // The system's pdftk joins real PDF files, in one go or in batches, page order kept.
    void realJoin_data() {
        QTest::addColumn<bool>("inBatches");
        QTest::newRow("one join") << false;
        QTest::newRow("in batches") << true;
    }
    void realJoin() {
        QFETCH(bool, inBatches);
        // Runs only where the system has pdftk at this path; otherwise the test is skipped.
        if (!QFileInfo(QStringLiteral("/usr/bin/pdftk")).isExecutable())
            QSKIP("pdftk is not installed");

        Bench bench;
        QStringList sources;
        for (int i = 1; i <= 3; ++i)
            sources.append(bench.path(QStringLiteral("pdfs/a %1.pdf").arg(i)));
        const qsizetype limit =
            inBatches ? CommandLength(JoinCommand(bench.app("pdftk"), sources.mid(0, 2),
                                                  bench.app("joined-1-1.pdf")))
                      : 1 << 20;
        bench.limitCommandsTo(limit);
        // Checks the planner itself: it plans more than one join exactly in the batched row.
        QCOMPARE(PlanJoins(bench.app("pdftk"), sources, bench.app("joined.pdf"), limit).size() > 1,
                 inBatches);
        bench.tools.realPdftk();
        bench.window.choose(W::Option4);
        for (int i = 1; i <= 3; ++i) {
            // The files hold 1, 2 and 3 pages, confirmed with pdfinfo before the run.
            QVERIFY(WriteMinimalPdf(sources[i - 1], i));
            QCOMPARE(pdfPages(sources[i - 1]), i);
        }
        bench.window.list.setEntries(sources);

        bench.run->PushButton5_Click();

        // 1 + 2 + 3 = 6 pages, so no page was lost or duplicated across batches.
        QCOMPARE(pdfPages(bench.app("joined.pdf")), 6);
        QCOMPARE(QDir(bench.tools.folder()).entryList({"joined-*"}), QStringList());
        QCOMPARE(bench.lastMessage(),
                 "Done.\r\rSWF file created: " + bench.path("pdfs/output.swf"));
    }

    // Stopped while the second of three is converted: the first stays, the second's half
    // written movie is removed, the third never runs, and the message lists what was finished.
    void stopMidConvert() {
        Bench bench;
        bench.add({"a.pdf", "b-slow.pdf", "c.pdf"});
        bench.window.choose(W::Option2);
        bench.window.folderText = bench.path(QStringLiteral("out/x")).chopped(1);
        const QString pidFile = bench.files.filePath(QStringLiteral("pid"));
        // The fixture reports pages, half-writes its output, records its process id in pidFile and
        // then sleeps for a long time.
        bench.tools.becomeFixture(QStringLiteral("pdf2swf"),
                                  {"--pages", "4", "10", "--half-write", "{output}", "--pid-file",
                                   pidFile, "--sleep", "60000"},
                                  QStringLiteral("slow"));
        // The stop is requested once the fixture's process id has been written, so its process is
        // surely running.
        stopWhen(bench, [&] { return PidIn(pidFile) > 0; });

        bench.run->PushButton5_Click();

        // a.pdf and b-slow.pdf ran; c.pdf never started.
        QCOMPARE(bench.tools.runs().size(), 2);
        const QString first = bench.path(QStringLiteral("out/a.swf"));
        QVERIFY(QFileInfo::exists(first));
        // The half-written output of the stopped conversion is removed.
        QVERIFY(!QFileInfo::exists(bench.path(QStringLiteral("out/b-slow.swf"))));
        // The stopped tool's process must be gone, not just abandoned.
        QVERIFY(!ProcessRuns(PidIn(pidFile)));
        // The message lists only the file that was finished.
        QCOMPARE(bench.lastMessage(), "Conversion stopped.\r\rSWF file created: " + first);
        // The second entry's last page moved the bar to the end of its share, 33 + 33.3.
        QVERIFY(bench.window.bar.texts.contains("b-slow.pdf \u2014 page 4 of 4"));
        QVERIFY(bench.window.bar.values.contains(33 + 400.0 / 12));
        bench.verifyAtRest();
    }

    // Stopped while pdftk joins: the half joined file is removed and pdf2swf never runs.
    void stopMidJoin() {
        Bench bench;
        bench.add({"a.pdf", "b.pdf"});
        const QString pidFile = bench.files.filePath(QStringLiteral("pid"));
        bench.tools.becomeFixture(
            QStringLiteral("pdftk"),
            {"--half-write", "{output}", "--pid-file", pidFile, "--sleep", "60000"});
        bench.window.folderText = bench.path(QStringLiteral("out/x")).chopped(1);
        stopWhen(bench, [&] { return PidIn(pidFile) > 0; });

        bench.run->PushButton5_Click();

        QCOMPARE(bench.tools.runs().size(), 1);
        // A stopped join removes the half-written joined.pdf, and pdf2swf never runs.
        QVERIFY(!QFileInfo::exists(bench.app(QStringLiteral("joined.pdf"))));
        QVERIFY(!ProcessRuns(PidIn(pidFile)));
        QCOMPARE(bench.lastMessage(),
                 QStringLiteral("Conversion stopped.\r\rNo SWF file was created."));
        bench.verifyAtRest();
    }

    // A tool that ignores the polite request is ended by force after the grace time.
    void forcedEndAfterGrace() {
        Bench bench;
        bench.add({"a.pdf"});
        bench.window.choose(W::Option2);
        bench.window.folderText = bench.path(QStringLiteral("out/x")).chopped(1);
        const QString pidFile = bench.files.filePath(QStringLiteral("pid"));
        // --ignore-term makes the fixture ignore the polite request, so only the forced end after
        // the grace time can stop it.
        bench.tools.becomeFixture(QStringLiteral("pdf2swf"),
                                  {"--ignore-term", "--half-write", "{output}", "--pid-file",
                                   pidFile, "--sleep", "60000"});
        QElapsedTimer sinceStop;
        // The timer starts on the tick that makes the condition true, the same tick that asks the
        // run to stop.
        stopWhen(bench, [&] {
            const bool ready = PidIn(pidFile) > 0;
            if (ready)
                sinceStop.start();
            return ready;
        });

        bench.run->PushButton5_Click();

        // The process cannot have ended before the grace time had passed since the request.
        QVERIFY(sinceStop.elapsed() >= ToolProcess::Grace.count());
        QVERIFY(!ProcessRuns(PidIn(pidFile)));
        QVERIFY(!QFileInfo::exists(bench.path(QStringLiteral("out/a.swf"))));
        QVERIFY(bench.lastMessage().startsWith(QLatin1String("Conversion stopped.")));
        bench.verifyAtRest();
    }

    // Many to one: the join's share, then the conversion's pages up to 100; lines that are no
    // progress, however long, change nothing.
    void barFollowsThePages_data() {
        QTest::addColumn<QStringList>("before");
        QTest::newRow("pages only") << QStringList{};
        // Lines that do not count as progress: words instead of numbers, raw bytes, a line of
        // 3,000,000 bytes, an empty line and a page beyond the count.
        QTest::newRow("garbage and an enormous line first") << QStringList{
            "--stdout", "page one of two", "--stdout", "\x01\xff\x7f", "--stdout-bytes",
            "3000000",  "--stdout",        "",         "--stdout",     "page 9 of 4"};
    }
    void barFollowsThePages() {
        QFETCH(QStringList, before);
        Bench bench;
        bench.add({"a.pdf", "b.pdf"});
        bench.window.folderText = bench.path(QStringLiteral("out/x")).chopped(1);
        // The tool reports a page only once the bar has shown the one before, however slow
        // the polls.
        const QString seen = bench.files.filePath(QStringLiteral("seen"));
        QVERIFY(QDir().mkpath(seen));
        // Each time the bar shows "page N of 4", a marker file N appears in the seen folder.
        bench.window.bar.onText = [&](const QString& text) {
            // Matches one digit before " of 4" at the end, so only captions for pages of a
            // four-page run leave a marker.
            const auto page = QRegularExpression(QStringLiteral(" page (\\d) of 4$")).match(text);
            if (page.hasMatch())
                QFile(seen + QLatin1Char('/') + page.captured(1)).open(QIODevice::WriteOnly);
        };
        // --pages-seen pairs with the markers: the fixture moves to the next page only once the
        // previous one has been seen.
        bench.tools.becomeFixture(
            QStringLiteral("pdf2swf"),
            before + QStringList{"--pages-seen", "4", seen, "--write", "{output}"});

        bench.run->PushButton5_Click();

        // The join's share is 10 and the conversion's 90 is split over 4 pages, 22.5 each: 10,
        // 32.5, 55, 77.5, 100, then back to 0.
        QCOMPARE(bench.window.bar.values, (QVector<double>{0, 10, 32.5, 55, 77.5, 100, 0}));
        // Captions name the output file and the page; the garbage lines added none.
        QCOMPARE(captionsOf(bench.window.bar),
                 (QStringList{"Progress Bar", "output.swf \u2014 page 1 of 4",
                              "output.swf \u2014 page 2 of 4", "output.swf \u2014 page 3 of 4",
                              "output.swf \u2014 page 4 of 4", "Progress Bar"}));
        QVERIFY(bench.lastMessage().startsWith(QLatin1String("Done.")));
        bench.verifyAtRest();
    }
};

// Creates a QCoreApplication without a GUI and runs every private slot of ConversionRunTest, each
// _data slot supplying its rows.
QTEST_GUILESS_MAIN(ConversionRunTest)
#include "support/EventPump.h"
#include "test_conversionrun.moc"
