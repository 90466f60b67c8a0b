#include "convert/ConversionRun.h"
#include "convert/FakeConversionWindow.h"
#include "convert/PdfJoin.h"
#include "platform/ApplicationFolder.h"
#include "support/EventPump.h"
#include "testlib/MinimalPdf.h"
#include "testlib/ProcessProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace flintvale;
using namespace flintvale::test;
using W = MainWindow;

// Conversion runs with the real tools of the application folder (our pdf2swf and the system's
// pdftk behind its link) on real PDF files; every movie is read back by Debian's yaswfp.

namespace {

QtEventPump pump;

const QString AppFolder = QStringLiteral(FLINTVALE_APP_DIR);

QString appFile(const QString& resource) {
    return AppFolder + resource;
}

// Whether a running process was started with an argument containing text.
bool anyProcessMentions(const QString& text) {
    const QByteArray wanted = QFile::encodeName(text);
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (pid.front().isDigit() && commandLine.open(QIODevice::ReadOnly) &&
            commandLine.readAll().contains(wanted) && ProcessRuns(pid.toInt()))
            return true;
    }
    return false;
}

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error((program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) +
                                  QStringLiteral(" failed: ") +
                                  QString::fromUtf8(process.readAllStandardError()))
                                     .toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "WxH" in twips for each page as displayed, as poppler's pdfinfo reads the file.
QStringList pageShapes(const QString& pdf) {
    const QString info =
        runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                            QStringLiteral("-l"), QStringLiteral("100000"), pdf});
    static const QRegularExpression size(
        QStringLiteral("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+)"));
    static const QRegularExpression rotation(QStringLiteral("^Page +\\d+ rot: +(\\d+)"));
    QVector<QSize> pages;
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (const auto match = size.match(line); match.hasMatch())
            pages.append(QSize(qRound(match.captured(1).toDouble() * 20),
                               qRound(match.captured(2).toDouble() * 20)));
        else if (const auto turned = rotation.match(line);
                 turned.hasMatch() && turned.captured(1).toInt() % 180 == 90)
            pages.last().transpose();
    }
    QStringList shapes;
    for (const QSize& page : pages)
        shapes.append(QStringLiteral("%1x%2").arg(page.width()).arg(page.height()));
    return shapes;
}

struct Movie {
    QJsonObject facts;
    // One "bitmaps digest" per frame: its pictures and its text.
    QStringList frames;
    // "WxH" in twips of each bitmap page's shape; vector pages have none.
    QStringList shapes;
};

Movie readMovie(const QString& path) {
    const QString json =
        runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral(MOVIE_FACTS_SCRIPT), path});
    Movie movie;
    movie.facts = QJsonDocument::fromJson(json.toUtf8()).object();
    for (const QJsonValue& each : movie.facts.value(QStringLiteral("frames")).toArray()) {
        const QJsonObject frame = each.toObject();
        const QJsonArray shape = frame.value(QStringLiteral("shape")).toArray();
        if (!shape.isEmpty())
            movie.shapes.append(
                QStringLiteral("%1x%2").arg(shape.at(0).toInt()).arg(shape.at(1).toInt()));
        movie.frames.append(QString::number(frame.value(QStringLiteral("bitmaps")).toInt()) +
                            QLatin1Char(' ') + frame.value(QStringLiteral("digest")).toString());
    }
    return movie;
}

// The stage a movie of these frames needs: the widest and the tallest page.
QString stageOf(const QStringList& shapes) {
    int width = 0;
    int height = 0;
    for (const QString& shape : shapes) {
        width = qMax(width, shape.section(QLatin1Char('x'), 0, 0).toInt());
        height = qMax(height, shape.section(QLatin1Char('x'), 1, 1).toInt());
    }
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

// A sound movie showing exactly the expected frames ("WxH bitmaps digest": the page size in
// twips, then what the movie shows of it), in order, on a stage that holds them.
void verifyMovie(const QString& path, const QStringList& expectedFrames) {
    QVERIFY2(QFileInfo(path).isFile(), qPrintable(path + " was not written"));
    const Movie movie = readMovie(path);
    const QJsonObject& facts = movie.facts;
    const QString signature = facts.value(QStringLiteral("signature")).toString();
    QVERIFY2(signature == QStringLiteral("FWS") || signature == QStringLiteral("CWS"),
             qPrintable(signature));
    QVERIFY(facts.value(QStringLiteral("version")).toInt() >= 6);
    QVERIFY(facts.value(QStringLiteral("lengthMatches")).toBool());
    QVERIFY(facts.value(QStringLiteral("endsWithEnd")).toBool());
    QCOMPARE(facts.value(QStringLiteral("unreadableTags")).toInt(), 0);
    const int frames = int(expectedFrames.size());
    QCOMPARE(facts.value(QStringLiteral("frameCount")).toInt(), frames);
    QCOMPARE(facts.value(QStringLiteral("showFrames")).toInt(), frames);
    QStringList sizes;
    QStringList shown;
    for (const QString& frame : expectedFrames) {
        sizes.append(frame.section(QLatin1Char(' '), 0, 0));
        shown.append(frame.section(QLatin1Char(' '), 1));
    }
    const QJsonArray stage = facts.value(QStringLiteral("stage")).toArray();
    QCOMPARE(QStringLiteral("%1x%2").arg(stage.at(0).toInt()).arg(stage.at(1).toInt()),
             stageOf(sizes));
    QCOMPARE(movie.frames, shown);
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool copyTo(const QString& source, const QString& folder) {
    QDir().mkpath(folder);
    return QFile::copy(source, folder + QLatin1Char('/') + QFileInfo(source).fileName());
}

// A generated source: distinct page sizes tell its pages from the samples' letter pages.
struct MadeSource {
    QString name;
    int pages;
    QString size; // points
};

const QVector<MadeSource> MadeSources = {
    {QStringLiteral("Ünïcode résumé.pdf"), 2, QStringLiteral("300x400")},
    {QStringLiteral("sixty pages.pdf"), 60, QStringLiteral("400x300")},
};

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_made;
    // The three samples and the generated files, interleaved, in list order.
    QStringList m_sources;
    // Per source file name: the frames of a movie made from it alone by pdf2swf.
    QHash<QString, QStringList> m_reference;

    QString joined() const { return appFile(platform::resource::JoinedPdf); }
    QString pdftk() const { return appFile(platform::resource::Pdftk); }

    QStringList referenceFrames(const QStringList& sources) const {
        QStringList frames;
        for (const QString& source : sources)
            frames += m_reference.value(QFileInfo(source).fileName());
        return frames;
    }

    // The sources where a run will read them: in place, or copied into a samples folder and a
    // folder for the generated files when results go beside them.
    QStringList placedSources(bool besideSources, const QString& work) const {
        if (!besideSources)
            return m_sources;
        QStringList placed;
        for (const QString& source : m_sources) {
            const bool sample = source.startsWith(AppFolder);
            const QString folder =
                work + (sample ? QStringLiteral("/Sämples") : QStringLiteral("/made hére"));
            if (!copyTo(source, folder))
                throw std::runtime_error("could not copy " + source.toStdString());
            placed.append(folder + QLatin1Char('/') + QFileInfo(source).fileName());
        }
        return placed;
    }

    void verifyAtRest(const FakeConversionWindow& window, const ConversionRun& run) const {
        QCOMPARE(window.bar.current, 0.0);
        QCOMPARE(window.bar.caption, QStringLiteral("Progress Bar"));
        QCOMPARE(window.pointer.current, int(WindowPointer::Default));
        QVERIFY(!run.converting());
        QCOMPARE(window.scripted.messages().size(), 1);
    }

    void verifyJoinedFile(const QStringList& sources) const {
        QStringList pages;
        for (const QString& source : sources)
            pages += pageShapes(source);
        QCOMPARE(pageShapes(joined()), pages);
        QCOMPARE(QDir(AppFolder).entryList({QStringLiteral("joined-*")}), QStringList());
    }

private slots:
    void initTestCase() {
        QVERIFY2(QFileInfo(appFile(platform::resource::Pdf2Swf)).isExecutable(),
                 "pdf2swf is not built into the application folder");
        QVERIFY2(QFileInfo(pdftk()).isExecutable(), "no pdftk in the application folder");
        QVERIFY2(QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable(),
                 "Debian's python3 is missing");

        const QString samples = appFile(platform::resource::Samples);
        const QStringList sampleNames = QDir(samples).entryList({"*.pdf"}, QDir::Files, QDir::Name);
        QCOMPARE(sampleNames.size(), 3);
        for (const MadeSource& made : MadeSources)
            runTool(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(MAKE_PDF_SCRIPT), m_made.filePath(made.name),
                     QStringLiteral("--pages"), QString::number(made.pages),
                     QStringLiteral("--size"), made.size});
        m_sources = {samples + "/" + sampleNames[0], m_made.filePath(MadeSources[0].name),
                     samples + "/" + sampleNames[1], m_made.filePath(MadeSources[1].name),
                     samples + "/" + sampleNames[2]};

        // Each source alone, straight through pdf2swf: one frame per page, page sizes kept
        // (as the shapes of bitmap pages show them; vector pages hold no page shape).
        int pages = 0;
        for (const QString& source : m_sources) {
            const QString name = QFileInfo(source).completeBaseName();
            const QString bitmaps = m_made.filePath(name + ".bitmap.swf");
            runTool(appFile(platform::resource::Pdf2Swf),
                    {source, QStringLiteral("-s"), QStringLiteral("render=bitmap"),
                     QStringLiteral("-o"), bitmaps});
            const QStringList sizes = pageShapes(source);
            QCOMPARE(readMovie(bitmaps).shapes, sizes);
            const QString movie = m_made.filePath(name + ".swf");
            runTool(appFile(platform::resource::Pdf2Swf), {source, QStringLiteral("-o"), movie});
            const Movie read = readMovie(movie);
            QCOMPARE(read.frames.size(), sizes.size());
            QStringList frames;
            for (qsizetype i = 0; i < sizes.size(); ++i)
                frames.append(sizes[i] + QLatin1Char(' ') + read.frames[i]);
            m_reference.insert(QFileInfo(source).fileName(), frames);
            pages += int(read.frames.size());
        }
        QCOMPARE(pages, 72);
    }

    void cleanupTestCase() {
        QFile::remove(joined());
        QFile::remove(joined() + QStringLiteral(".lock"));
    }

    void conversion_data() {
        QTest::addColumn<bool>("manyToOne");
        QTest::addColumn<bool>("besideSources");
        QTest::addColumn<bool>("joinInBatches");
        QTest::newRow("many to one, folder in the box") << true << false << false;
        QTest::newRow("many to one, beside the sources") << true << true << false;
        QTest::newRow("many to one, joined in batches") << true << false << true;
        QTest::newRow("one to one, folder in the box") << false << false << false;
        QTest::newRow("one to one, beside the sources") << false << true << false;
    }
    void conversion() {
        QFETCH(bool, manyToOne);
        QFETCH(bool, besideSources);
        QFETCH(bool, joinInBatches);
        QTemporaryDir work;
        const QString box = work.filePath(QStringLiteral("Ausgabe ø"));
        QVERIFY(QDir().mkpath(box));
        const QStringList sources = placedSources(besideSources, work.path());

        FakeConversionWindow window;
        window.choose(manyToOne ? W::Option1 : W::Option2);
        window.choose(besideSources ? W::Option4 : W::Option3);
        window.folderText = box;
        window.list.setEntries(sources);
        qsizetype limit = SystemCommandLimit();
        if (joinInBatches) {
            limit = CommandLength(JoinCommand(pdftk(), sources.mid(0, 2), joined()));
            QVERIFY(PlanJoins(pdftk(), sources, joined(), limit).size() > 2);
        }
        // A joined file left by an earlier run is replaced.
        if (manyToOne) {
            QFile stale(joined());
            QVERIFY(stale.open(QIODevice::WriteOnly) && stale.write("stale") > 0);
        }
        ConversionRun run(window, pump, ConversionSetup{AppFolder, work.filePath("temp"), limit});

        run.PushButton5_Click();

        verifyAtRest(window, run);
        const QString message = window.scripted.messages().constLast();
        if (manyToOne) {
            const QString output =
                (besideSources ? QFileInfo(sources.first()).path() : box) + "/output.swf";
            QCOMPARE(message, "Done.\r\rSWF file created: " + output);
            verifyMovie(output, referenceFrames(sources));
            verifyJoinedFile(sources);
        } else {
            QCOMPARE(message, besideSources
                                  ? QStringLiteral("Done.\r\rOutput SWF files are located "
                                                   "beside their source files.")
                                  : "Done.\r\rOutput SWF files are located in " + box);
            for (const QString& source : sources) {
                const QString folder = besideSources ? QFileInfo(source).path() : box;
                verifyMovie(folder + "/" + QFileInfo(source).completeBaseName() + ".swf",
                            referenceFrames({source}));
                if (QTest::currentTestFailed())
                    return;
            }
        }
        // Nothing else is left in the folders the results went to.
        if (besideSources) {
            QCOMPARE(filesIn(box), QStringList());
            QCOMPARE(filesIn(work.filePath("Sämples")).size(), manyToOne ? 4 : 6);
            QCOMPARE(filesIn(work.filePath("made hére")).size(), manyToOne ? 2 : 4);
        } else {
            QCOMPARE(filesIn(box).size(), manyToOne ? 1 : 5);
        }
    }

    // A second run into the same folder replaces the first one's movie and joined file.
    void laterRunReplacesResults() {
        QTemporaryDir work;
        FakeConversionWindow window;
        window.choose(W::Option1);
        window.choose(W::Option3);
        window.folderText = work.path();
        ConversionRun run(window, pump, ConversionSetup{AppFolder, work.filePath("temp"), 1 << 20});
        const QString output = work.filePath(QStringLiteral("output.swf"));

        window.list.setEntries(m_sources);
        run.PushButton5_Click();
        verifyMovie(output, referenceFrames(m_sources));

        const QStringList second = {m_sources[4], m_sources[1]};
        window.list.setEntries(second);
        run.PushButton5_Click();

        QCOMPARE(window.scripted.messages().constLast(), "Done.\r\rSWF file created: " + output);
        verifyMovie(output, referenceFrames(second));
        verifyJoinedFile(second);
        QCOMPARE(filesIn(work.path()), QStringList{QStringLiteral("output.swf")});
    }

    // What the real tools say about files they cannot read reaches the final message.
    void unreadableSources_data() {
        QTest::addColumn<bool>("manyToOne");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one to one")
            << false
            << QStringLiteral("Conversion failed.\r\r"
                              "%1: pdf2swf: '%1' is damaged or not a PDF file\r"
                              "%2: pdf2swf: cannot open '%2': No such file or directory");
        QTest::newRow("many to one")
            << true
            << QStringLiteral("Conversion failed.\r\r"
                              "The PDF files could not be joined: Error: Invalid PDF: Rebuild "
                              "failed: trailer not found.; Original message: PDF startxref not "
                              "found. Error: Failed to open input PDF file: %1");
    }
    void unreadableSources() {
        QFETCH(bool, manyToOne);
        QFETCH(QString, expected);
        QTemporaryDir work;
        const QString box = work.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(box));
        const QString damaged = work.filePath(QStringLiteral("damaged file.pdf"));
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4 but nothing else") > 0);
        file.close();
        const QString gone = work.filePath(QStringLiteral("gone.pdf"));

        FakeConversionWindow window;
        window.choose(manyToOne ? W::Option1 : W::Option2);
        window.choose(W::Option3);
        window.folderText = box;
        window.list.setEntries(manyToOne ? QStringList{m_sources[0], damaged}
                                         : QStringList{m_sources[0], damaged, gone});
        ConversionRun run(window, pump, ConversionSetup{AppFolder, work.filePath("temp"), 1 << 20});

        run.PushButton5_Click();

        verifyAtRest(window, run);
        QCOMPARE(window.scripted.messages().constLast(),
                 expected.replace("%1", damaged).replace("%2", gone));
        if (manyToOne) {
            QCOMPARE(filesIn(box), QStringList());
        } else {
            QCOMPARE(filesIn(box), QStringList{QStringLiteral("Sample 1 - Getting Started.swf")});
            verifyMovie(box + "/Sample 1 - Getting Started.swf", referenceFrames({m_sources[0]}));
        }
    }
    // A long many-to-one run stopped while pdftk (a script that starts Java) joins, or while
    // pdf2swf converts: every process of the tool is gone at once, and neither the joined file
    // nor the movie nor a temporary file is left.
    void stopMidRun_data() {
        QTest::addColumn<bool>("joining");
        QTest::newRow("while joining") << true;
        QTest::newRow("while converting") << false;
    }
    void stopMidRun() {
        QFETCH(bool, joining);
        QTemporaryDir work;
        const QString long1 = work.filePath(QStringLiteral("long 1.pdf"));
        const QString long2 = work.filePath(QStringLiteral("long 2.pdf"));
        QVERIFY(WriteMinimalPdf(long1, 300) && WriteMinimalPdf(long2, 300));
        const QString box = work.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(box));
        FakeConversionWindow window;
        window.folderText = box;
        window.list.setEntries({long1, long2});
        ConversionRun run(window, pump, ConversionSetup{AppFolder, work.filePath("temp"), 1 << 20});
        // The tool at work: pdftk writes the joined file, pdf2swf into the box.
        const QString working = joining ? joined() : box;
        QTimer watcher;
        QElapsedTimer sinceStop;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if ((window.bar.current < run::JoinShare) != joining || !anyProcessMentions(working))
                return;
            watcher.stop();
            sinceStop.start();
            run.stop();
        });
        watcher.start(5);

        run.PushButton5_Click();

        QVERIFY(sinceStop.isValid());
        QVERIFY2(sinceStop.elapsed() < 1500, "the tool did not end on the polite request");
        verifyAtRest(window, run);
        QCOMPARE(window.scripted.messages().constLast(),
                 QStringLiteral("Conversion stopped.\r\rNo SWF file was created."));
        QVERIFY(!anyProcessMentions(working));
        if (joining)
            QVERIFY(!QFileInfo::exists(joined()));
        QCOMPARE(QDir(box).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "test_endtoend.moc"
