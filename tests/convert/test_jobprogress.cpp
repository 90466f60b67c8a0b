#include "convert/JobProgress.h"
#include "testlib/RecordingProgress.h"

#include <QTest>
#include <stdexcept>

using namespace flintvale;
using flintvale::test::RecordingProgress;

namespace {

class FailingProgress : public RecordingProgress {
public:
    void setValue(double) override { throw std::runtime_error("The bar refused the value"); }
};

void polls(JobProgress& progress, int count) {
    for (int i = 0; i < count; ++i)
        progress.poll();
}

} // namespace

class JobProgressTest : public QObject {
    Q_OBJECT

private slots:
    // The second of two jobs (50 to 100): at each poll the latest page reported moves the bar;
    // nothing else does, and a poll with no new page changes nothing.
    void followsThePages() {
        RecordingProgress bar;
        JobProgress progress(&bar, {QStringLiteral("Processing: report.pdf"), 50, 2, 50,
                                    QStringLiteral("report.pdf")});
        const QVector<QVector<const char*>> linesBeforeEachPoll{
            {"page 1 of 4", "garbage"},
            {},
            {"page 1 of 4", "Page 2 of 4"},
            {"page 2 of 4", "page 9 of 4", "page 3 of 4"},
            {"page 4 of 4"}};
        for (const auto& lines : linesBeforeEachPoll) {
            for (const char* line : lines)
                progress.line(line);
            progress.poll();
        }
        QCOMPARE(bar.values, (QVector<double>{62.5, 87.5, 100}));
        QCOMPARE(bar.texts,
                 (QStringList{"report.pdf \u2014 page 1 of 4", "report.pdf \u2014 page 3 of 4",
                              "report.pdf \u2014 page 4 of 4"}));
        // Once pages are known, the wait's counter and creep keep out of the way.
        polls(progress, 400);
        QCOMPARE(bar.values.size(), 3);
        progress.finish();
        QCOMPARE(bar.texts.last(), QStringLiteral("Processing: report.pdf"));
    }

    // Pages reported after the last poll still reach the bar before the job ends.
    void lastPagesShownAtTheEnd() {
        RecordingProgress bar;
        JobProgress progress(&bar, {QStringLiteral("Progress Bar"), 0, 1, 100, {}});
        progress.line("page 2 of 2");
        progress.finish();
        QCOMPARE(bar.values, QVector<double>{100});
        QCOMPARE(bar.texts, (QStringList{"page 2 of 2", "Progress Bar"}));
    }

    // A tool that reports no pages: the counter from the fiftieth poll, the creep every 150th.
    void countsAndCreepsWithoutPages() {
        RecordingProgress bar;
        JobProgress progress(&bar, {QString(), 25, 4, 25, QStringLiteral("a.pdf")});
        polls(progress, 49);
        QVERIFY(bar.texts.isEmpty());
        polls(progress, 152);
        QCOMPARE(bar.texts.first(), QStringLiteral("Please wait.. 0"));
        QCOMPARE(bar.texts.last(), QStringLiteral("Please wait.. 151"));
        QCOMPARE(bar.values, (QVector<double>{25, 27}));
        progress.finish();
        QCOMPARE(bar.texts.last(), QStringLiteral("Progress Bar"));
    }

    // A failing bar is left alone for the rest of the job; its failure comes out at the end.
    void keepsTheBarsFailureForTheEnd() {
        FailingProgress bar;
        JobProgress progress(&bar, {QStringLiteral("Progress Bar"), 0, 1, 100, {}});
        progress.line("page 1 of 2");
        progress.poll();
        progress.line("page 2 of 2");
        progress.poll();
        QVERIFY(bar.texts.isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, progress.finish());
        QVERIFY(bar.texts.isEmpty());
    }

    void withoutABar() {
        JobProgress progress(nullptr, {});
        progress.line("page 1 of 2");
        polls(progress, 300);
        progress.finish();
    }
};

QTEST_GUILESS_MAIN(JobProgressTest)
#include "test_jobprogress.moc"
