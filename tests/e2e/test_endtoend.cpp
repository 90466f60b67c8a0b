/*
 * Runs whole conversions with the application's own pdf2swf and pdftk on real PDF files and checks
 * every result against references. initTestCase must run first. It generates two PDF files with
 * Python scripts and interleaves them with the three samples. It then converts each source alone
 * to learn, per page, its size and its frame fingerprint, read from each movie as JSON by a Python
 * script. Each test drives a ConversionRun through a FakeConversionWindow, presses the convert
 * button and compares the movies, the joined PDF, the final message and the leftover files with
 * those references. The joined file sits in the application folder, shared by all tests, and is
 * removed at the end.
 */
#include "convert/ConversionRun.h"
#include "convert/FakeConversionWindow.h"
#include "convert/PdfJoin.h"
#include "platform/ApplicationFolder.h"
#include "support/EventPump.h"

#include <QDir>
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
#include <stdexcept>

using namespace flintvale;
using namespace flintvale::test;
using W = MainWindow;

// Conversion runs with the real tools of the application folder (our pdf2swf and the system's
// pdftk behind its link) on real PDF files; every movie is read back by Debian's yaswfp.

namespace {

// One real pump, shared by every run in these tests.
QtEventPump pump;

const QString AppFolder = QStringLiteral(FLINTVALE_APP_DIR);

// The resource name is appended directly, with no separator added.
QString appFile(const QString& resource) {
    return AppFolder + resource;
}

// Runs a program to its end, waiting up to a minute, and returns its standard output. A timeout, a
// crash or a non-zero code throws instead, with the command and its error output.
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
    // Asking for pages 1 to 100000 makes pdfinfo print a size line and a rotation line for every
    // page, whatever the page count.
    const QString info =
        runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                            QStringLiteral("-l"), QStringLiteral("100000"), pdf});
    static const QRegularExpression size(
        QStringLiteral("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+)"));
    static const QRegularExpression rotation(QStringLiteral("^Page +\\d+ rot: +(\\d+)"));
    QVector<QSize> pages;
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        // Points become twips at 20 per point: a 300 by 400 point page reads as 6000x8000.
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

// "WxH" in twips for each page, as our pdf2swf sizes the frames it makes of them.
QStringList pageSizes(const QString& pdf) {
    // Any line that is not a page description throws, so unexpected output fails the setup instead
    // of giving wrong sizes.
    static const QRegularExpression page(
        QStringLiteral("^page=\\d+ width=([\\d.]+) height=([\\d.]+)$"));
    QStringList sizes;
    for (const QString& line :
         runTool(appFile(platform::resource::Pdf2Swf), {QStringLiteral("-I"), pdf})
             .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto match = page.match(line);
        if (!match.hasMatch())
            throw std::runtime_error("pdf2swf -I printed " + line.toStdString());
        sizes.append(QStringLiteral("%1x%2")
                         .arg(qRound(match.captured(1).toDouble() * 20))
                         .arg(qRound(match.captured(2).toDouble() * 20)));
    }
    return sizes;
}

// A frame as what it shows: its text, a digest of all it draws (shapes, glyph outlines and
// placements, with no character id in it) and of the bitmaps it shows, so the same page reads
// the same in any movie.
QString frameFingerprint(const QJsonObject& frame) {
    // Only the first 32 characters of the text are kept, with the full length beside them, so
    // pages that start alike still differ by length.
    const QString text = frame.value(QStringLiteral("text")).toString();
    return QStringLiteral("«%1» (%2 characters) drawing %3, %4 bitmap(s) %5")
        .arg(text.left(32))
        .arg(text.size())
        .arg(frame.value(QStringLiteral("drawing")).toString())
        .arg(frame.value(QStringLiteral("bitmaps")).toInt())
        .arg(frame.value(QStringLiteral("bitmapDigest")).toString());
}

struct Movie {
    QJsonObject facts;
    QStringList frames; // fingerprints
    QList<int> layers;  // objects on the main timeline as each frame is shown
};

Movie readMovie(const QString& path) {
    // Output that does not parse gives an empty object and no frames, so the checks on it fail
    // instead of crashing.
    const QString json =
        runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral(MOVIE_FACTS_SCRIPT), path});
    Movie movie;
    movie.facts = QJsonDocument::fromJson(json.toUtf8()).object();
    for (const QJsonValue& each : movie.facts.value(QStringLiteral("frames")).toArray()) {
        const QJsonObject frame = each.toObject();
        movie.frames.append(frameFingerprint(frame));
        movie.layers.append(frame.value(QStringLiteral("layers")).toInt());
    }
    return movie;
}

// A page a movie must show: its size from its PDF, its fingerprint from a movie of that PDF.
struct Page {
    QString size;
    QString frame;
};

// The stage a movie of these pages needs: the widest and the tallest page.
QString stageOf(const QVector<Page>& pages) {
    // Width and height are maximised separately: pages of 6000x8000 and 8000x6000 need a stage of
    // 8000x8000.
    int width = 0;
    int height = 0;
    for (const Page& page : pages) {
        width = qMax(width, page.size.section(QLatin1Char('x'), 0, 0).toInt());
        height = qMax(height, page.size.section(QLatin1Char('x'), 1, 1).toInt());
    }
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

// A sound movie showing exactly the expected pages, one a frame, in order, on a stage that
// holds them.
void verifyMovie(const QString& path, const QVector<Page>& expected) {
    // QVERIFY and QCOMPARE inside this helper return only from it, so a caller that goes on
    // afterwards must check for failure itself.
    QVERIFY2(QFileInfo(path).isFile(), qPrintable(path + " was not written"));
    const Movie movie = readMovie(path);
    const QJsonObject& facts = movie.facts;
    const QString signature = facts.value(QStringLiteral("signature")).toString();
    QVERIFY2(signature == QStringLiteral("FWS") || signature == QStringLiteral("CWS"),
             qPrintable(signature));
    // Any version from 6 on is accepted, and the signature may be that of an uncompressed or a
    // compressed movie.
    QVERIFY(facts.value(QStringLiteral("version")).toInt() >= 6);
    QVERIFY(facts.value(QStringLiteral("lengthMatches")).toBool());
    QVERIFY(facts.value(QStringLiteral("endsWithEnd")).toBool());
    QCOMPARE(facts.value(QStringLiteral("unreadableTags")).toInt(), 0);
    const int frames = int(expected.size());
    QCOMPARE(facts.value(QStringLiteral("frameCount")).toInt(), frames);
    QCOMPARE(facts.value(QStringLiteral("showFrames")).toInt(), frames);
    // Exactly one object is on the main timeline in each frame, so no page is left lying under the
    // next.
    QCOMPARE(movie.layers, QList<int>(frames, 1));
    const QJsonArray stage = facts.value(QStringLiteral("stage")).toArray();
    QCOMPARE(QStringLiteral("%1x%2").arg(stage.at(0).toInt()).arg(stage.at(1).toInt()),
             stageOf(expected));
    QStringList expectedFrames;
    for (const Page& page : expected)
        expectedFrames.append(page.frame);
    // Fingerprints are compared in order, so a missing, doubled or swapped page fails here.
    QCOMPARE(movie.frames, expectedFrames);
}

QStringList filesIn(const QString& folder) {
    // Hidden and system files count too; sorting by name makes the list comparable with a fixed
    // one.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool copyTo(const QString& source, const QString& folder) {
    QDir().mkpath(folder);
    // QFile::copy does not overwrite, so copying into a folder that already holds the file fails;
    // each run copies into a fresh work folder.
    return QFile::copy(source, folder + QLatin1Char('/') + QFileInfo(source).fileName());
}

// A generated source: distinct page sizes tell its pages from the samples' letter pages. The
// drawn one adds shapes and a bitmap that its pages share to the samples' text.
struct MadeSource {
    QString name;
    QString script;
    int pages;
    QString size; // points
};

// Together these add 62 pages; initTestCase expects 72 in all, which leaves 10 for the three
// samples.
const QVector<MadeSource> MadeSources = {
    {QStringLiteral("Ünïcode résumé.pdf"), QStringLiteral(MAKE_DRAWN_PDF_SCRIPT), 2,
     QStringLiteral("300x400")},
    {QStringLiteral("sixty pages.pdf"), QStringLiteral(MAKE_PDF_SCRIPT), 60,
     QStringLiteral("400x300")},
};

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_made;
    // The three samples and the generated files, interleaved, in list order.
    QStringList m_sources;
    // Per source file name: its pages, as a movie made from it alone by pdf2swf shows them.
    QHash<QString, QVector<Page>> m_reference;

    // The joined PDF lives in the application folder, so every run and test writes the same file.
    QString joined() const { return appFile(platform::resource::JoinedPdf); }
    QString pdftk() const { return appFile(platform::resource::Pdftk); }

    // Concatenates the reference pages of each source in the given order, looked up by file name;
    // a name with no reference adds nothing.
    QVector<Page> referenceFrames(const QStringList& sources) const {
        QVector<Page> frames;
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
            // A sample is recognised by its path lying in the application folder; the generated
            // files lie in the test's temporary folder.
            const bool sample = source.startsWith(AppFolder);
            // Both folder names carry spaces and non-ASCII letters, so the run must handle such
            // paths.
            const QString folder =
                work + (sample ? QStringLiteral("/Sämples") : QStringLiteral("/made hére"));
            if (!copyTo(source, folder))
                throw std::runtime_error("could not copy " + source.toStdString());
            placed.append(folder + QLatin1Char('/') + QFileInfo(source).fileName());
        }
        return placed;
    }

    // A finished run leaves the bar at 0 with its resting caption, the default pointer, no
    // conversion in progress and exactly one message shown.
    void verifyAtRest(const FakeConversionWindow& window, const ConversionRun& run) const {
        QCOMPARE(window.bar.current, 0.0);
        QCOMPARE(window.bar.caption, QStringLiteral("Progress Bar"));
        QCOMPARE(window.pointer.current, int(WindowPointer::Default));
        QVERIFY(!run.converting());
        QCOMPARE(window.scripted.messages().size(), 1);
    }

    // The joined PDF must hold every source's pages in order with their shapes, and no file
    // matching joined-* may remain in the application folder.
    void verifyJoinedFile(const QStringList& sources) const {
        QStringList pages;
        for (const QString& source : sources)
            pages += pageShapes(source);
        QCOMPARE(pageShapes(joined()), pages);
        QCOMPARE(QDir(AppFolder).entryList({QStringLiteral("joined-*")}), QStringList());
    }

private slots:
    // Every test needs the tools built into the application folder and the system python3, so
    // their absence stops the whole run here.
    void initTestCase() {
        QVERIFY2(QFileInfo(appFile(platform::resource::Pdf2Swf)).isExecutable(),
                 "pdf2swf is not built into the application folder");
        QVERIFY2(QFileInfo(pdftk()).isExecutable(), "no pdftk in the application folder");
        QVERIFY2(QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable(),
                 "Debian's python3 is missing");

        const QString samples = appFile(platform::resource::Samples);
        const QStringList sampleNames = QDir(samples).entryList({"*.pdf"}, QDir::Files, QDir::Name);
        // Exactly three samples are expected; m_sources below takes them by index 0 to 2.
        QCOMPARE(sampleNames.size(), 3);
        for (const MadeSource& made : MadeSources)
            runTool(QStringLiteral("/usr/bin/python3"),
                    {made.script, m_made.filePath(made.name), QStringLiteral("--pages"),
                     QString::number(made.pages), QStringLiteral("--size"), made.size});
        // Samples and generated files alternate, so any join mixes pages of different sizes and
        // orientations.
        m_sources = {samples + "/" + sampleNames[0], m_made.filePath(MadeSources[0].name),
                     samples + "/" + sampleNames[1], m_made.filePath(MadeSources[1].name),
                     samples + "/" + sampleNames[2]};

        // Each source alone, straight through pdf2swf: one frame per page, each page's size as
        // poppler's pdfinfo reads it, and no two pages alike.
        int pages = 0;
        QStringList allFrames;
        for (const QString& source : m_sources) {
            // Each reference movie is named after its source, so one source converted alone gives
            // the order and look of its pages.
            const QString movie = m_made.filePath(QFileInfo(source).completeBaseName() + ".swf");
            runTool(appFile(platform::resource::Pdf2Swf), {source, QStringLiteral("-o"), movie});
            const Movie read = readMovie(movie);
            const QStringList sizes = pageSizes(source);
            // pdf2swf's own page sizes must agree with pdfinfo's, rotation included, before they
            // serve as references.
            QCOMPARE(sizes, pageShapes(source));
            QCOMPARE(read.frames.size(), sizes.size());
            QVector<Page>& reference = m_reference[QFileInfo(source).fileName()];
            for (qsizetype page = 0; page < sizes.size(); ++page)
                reference.append({sizes[page], read.frames[page]});
            allFrames += read.frames;
            pages += int(read.frames.size());
        }
        // The two generated files bring 62 pages, so the samples must supply the other 10.
        QCOMPARE(pages, 72);
        allFrames.removeDuplicates();
        // No two frames may match, or a run showing a duplicate in the wrong place could still
        // pass.
        QCOMPARE(allFrames.size(), pages);
    }

    // The joined file sits outside any temporary folder, so it is removed by hand.
    void cleanupTestCase() { QFile::remove(joined()); }

    void conversion_data() {
        QTest::addColumn<bool>("manyToOne");
        QTest::addColumn<bool>("besideSources");
        QTest::addColumn<bool>("joinInBatches");
        // Joining in batches is tried only with results in the box; the other rows use the
        // system's command limit.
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
        // Option1 or Option2 picks many to one or one to one, and Option4 or Option3 picks beside
        // the sources or the box, as the columns say.
        window.choose(manyToOne ? W::Option1 : W::Option2);
        window.choose(besideSources ? W::Option4 : W::Option3);
        window.folderText = box;
        window.list.setEntries(sources);
        // With joinInBatches the limit is only the length of a join of the first two sources, so
        // the five sources need more than two joins.
        qsizetype limit = SystemCommandLimit();
        if (joinInBatches) {
            limit = CommandLength(JoinCommand(pdftk(), sources.mid(0, 2), joined()));
            QVERIFY(PlanJoins(pdftk(), sources, joined(), limit).size() > 2);
        }
        // A joined file left by an earlier run is replaced.
        if (manyToOne) {
            // Stale content makes sure the checks below see a file made by this run.
            QFile stale(joined());
            QVERIFY(stale.open(QIODevice::WriteOnly) && stale.write("stale") > 0);
        }
        // The temporary folder is placed under work, so it goes away with the test.
        ConversionRun run(window, pump, ConversionSetup{AppFolder, work.filePath("temp"), limit});

        // The checks right after this assume the click returns only once the conversion has
        // finished.
        run.PushButton5_Click();

        verifyAtRest(window, run);
        const QString message = window.scripted.messages().constLast();
        if (manyToOne) {
            // Beside the sources, the single movie goes to the first source's folder, which here
            // is the samples folder.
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
                // A failure in verifyMovie only leaves the helper, so the loop stops here and
                // reports the first bad movie alone.
                if (QTest::currentTestFailed())
                    return;
            }
        }
        // Nothing else is left in the folders the results went to.
        if (besideSources) {
            QCOMPARE(filesIn(box), QStringList());
            // The samples folder holds its 3 PDF files plus output.swf, or plus 3 movies one to
            // one. The generated folder holds its 2 files, plus 2 movies one to one. The box stays
            // empty.
            QCOMPARE(filesIn(work.filePath("Sämples")).size(), manyToOne ? 4 : 6);
            QCOMPARE(filesIn(work.filePath("made hére")).size(), manyToOne ? 2 : 4);
        } else {
            // In the box: output.swf alone, or one movie for each of the 5 sources.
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
        // A limit of 1 << 20 leaves room for every source in a single join.
        ConversionRun run(window, pump, ConversionSetup{AppFolder, work.filePath("temp"), 1 << 20});
        const QString output = work.filePath(QStringLiteral("output.swf"));

        window.list.setEntries(m_sources);
        run.PushButton5_Click();
        verifyMovie(output, referenceFrames(m_sources));

        // The second list drops sources and reverses their order, so anything left from the first
        // run would change the frames or the pages.
        const QStringList second = {m_sources[4], m_sources[1]};
        window.list.setEntries(second);
        run.PushButton5_Click();

        QCOMPARE(window.scripted.messages().constLast(), "Done.\r\rSWF file created: " + output);
        verifyMovie(output, referenceFrames(second));
        verifyJoinedFile(second);
        // Only the movie remains: the joined file stays in the application folder, and filesIn
        // lists no folders, so the temp folder is not counted either way.
        QCOMPARE(filesIn(work.path()), QStringList{QStringLiteral("output.swf")});
    }

    // Why the real tools could not read files reaches the final message: pdf2swf's failures
    // in the window's words, pdftk's in its own.
    void unreadableSources_data() {
        QTest::addColumn<bool>("manyToOne");
        QTest::addColumn<QString>("expected");
        // The first source converts; each of the other four fails with its own reason, in list
        // order.
        QTest::newRow("one to one")
            << false
            << QStringLiteral("Conversion failed.\r\r"
                              "1 of 5 files was converted. Its SWF file is located in %0\r\r"
                              "%1: is damaged or is not a PDF file\r"
                              "%2: does not exist\r"
                              "%3: is empty\r"
                              "%4: is protected by a password");
        // pdftk stops at the damaged file, and its error text is passed through into the message.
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
        // A header with nothing after it makes a damaged file; gone is never created, and empty is
        // created with no content.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4 but nothing else") > 0);
        file.close();
        const QString gone = work.filePath(QStringLiteral("gone.pdf"));
        const QString empty = work.filePath(QStringLiteral("empty.pdf"));
        QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
        const QString encrypted = work.filePath(QStringLiteral("encrypted.pdf"));
        // pdftk writes a copy of the first sample that needs a user password to open.
        runTool(pdftk(), {m_sources[0], QStringLiteral("output"), encrypted,
                          QStringLiteral("user_pw"), QStringLiteral("secret")});

        FakeConversionWindow window;
        window.choose(manyToOne ? W::Option1 : W::Option2);
        window.choose(W::Option3);
        window.folderText = box;
        window.list.setEntries(manyToOne
                                   ? QStringList{m_sources[0], damaged}
                                   : QStringList{m_sources[0], damaged, gone, empty, encrypted});
        ConversionRun run(window, pump, ConversionSetup{AppFolder, work.filePath("temp"), 1 << 20});

        run.PushButton5_Click();

        verifyAtRest(window, run);
        // QString::replace changes expected in place and returns it, so the chain fills in every
        // placeholder.
        QCOMPARE(window.scripted.messages().constLast(), expected.replace("%0", box)
                                                             .replace("%1", damaged)
                                                             .replace("%2", gone)
                                                             .replace("%3", empty)
                                                             .replace("%4", encrypted));
        if (manyToOne) {
            // A failed join leaves no movie at all in the box.
            QCOMPARE(filesIn(box), QStringList());
        } else {
            // Only the first sample's movie is written, named after its source.
            QCOMPARE(filesIn(box), QStringList{QStringLiteral("Sample 1 - Getting Started.swf")});
            verifyMovie(box + "/Sample 1 - Getting Started.swf", referenceFrames({m_sources[0]}));
        }
    }
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "test_endtoend.moc"
