// What RunAndWait costs beyond starting the tool: N runs of a program that exits at once,
// through RunAndWait and as direct spawns awaited by QProcess; then the same for a program
// that reports 500 pages as our pdf2swf does, read line by line onto a bar; and the cost of
// cutting and reading such lines alone.
#include "convert/OutputLines.h"
#include "convert/PageProgress.h"
#include "convert/ProgressIndicator.h"
#include "convert/ToolRunner.h"
#include "support/EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

using namespace flintvale;

namespace {

QtEventPump pump;

// A bar that keeps what it is given, as the window's does, and shows nothing.
class QuietBar : public ProgressIndicator {
public:
    QString text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }
    double value() const override { return m_value; }
    void setValue(double value) override { m_value = value; }

private:
    QString m_text;
    double m_value = 0;
};

// Milliseconds for runs of the command, spawned directly and through RunAndWait.
std::pair<double, double> timeRuns(const CommandLine& command, int runs, ProgressIndicator* bar) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.start(command.program(), command.arguments());
        process.waitForFinished(-1);
        process.readAllStandardOutput();
    }
    const double direct = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    for (int i = 0; i < runs; ++i)
        RunAndWait(command, pump, 0, bar, QStringLiteral("Progress Bar"), 0, 1, nullptr,
                   {QStringLiteral("report.pdf"), {}, nullptr});
    return {direct, double(timer.nsecsElapsed()) / 1e6};
}

void report(const char* what, int runs, std::pair<double, double> times) {
    const auto [direct, runner] = times;
    std::printf("%s\n", what);
    std::printf("  direct spawns:  %8.1f ms in all, %6.3f ms per run\n", direct, direct / runs);
    std::printf("  RunAndWait:     %8.1f ms in all, %6.3f ms per run\n", runner, runner / runs);
    std::printf("  overhead:       %6.3f ms per run\n", (runner - direct) / runs);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("true"));
    const QString printf = QStandardPaths::findExecutable(QStringLiteral("printf"));
    constexpr int pages = 500;

    timeRuns(CommandLine(program), 20, nullptr); // warm the caches first
    report(qPrintable(QStringLiteral("%1 runs of %2, no bar (target: overhead under 5 ms)")
                          .arg(runs)
                          .arg(program)),
           runs, timeRuns(CommandLine(program), runs, nullptr));

    CommandLine reporter(printf);
    reporter.word(QStringLiteral("page %s of %1\\n").arg(pages));
    for (int page = 1; page <= pages; ++page)
        reporter.word(QString::number(page));
    QuietBar bar;
    const auto withPages = timeRuns(reporter, runs, &bar);
    report(qPrintable(QStringLiteral("%1 runs of printf reporting %2 pages, onto a bar")
                          .arg(runs)
                          .arg(pages)),
           runs, withPages);
    std::printf("  bar after the last run: %.1f, \"%s\"\n", bar.value(), qPrintable(bar.text()));

    // The lines alone, cut from 64 KiB pieces and read; then what showing one on the bar costs.
    QByteArray piece;
    for (int page = 1; piece.size() < 65536; page = page % pages + 1)
        piece += QByteArrayLiteral("page ") + QByteArray::number(page) + " of " +
                 QByteArray::number(pages) + '\n';
    OutputLines lines(4096);
    qint64 count = 0;
    double sum = 0;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < 200; ++round)
        lines.feed(piece, [&](QByteArrayView line) {
            if (const auto progress = ParsePageProgress(line)) {
                sum += PageValue(*progress, 0, 100);
                ++count;
            }
        });
    const double perLine = double(timer.nsecsElapsed()) / double(count);
    timer.restart();
    QString caption;
    for (int page = 1; page <= 100000; ++page)
        caption = PageCaption(QStringLiteral("report.pdf"), {page % pages + 1, pages});
    const double perCaption = double(timer.nsecsElapsed()) / 100000;
    std::printf("reading a progress line: %.0f ns (%lld lines)\n", perLine, qlonglong(count));
    std::printf("  so %d page lines cost %.3f ms per run (target: within 0.05 ms)\n", pages,
                pages * perLine / 1e6);
    std::printf("showing pages on the bar, at most once a poll (10 a second): %.0f ns each\n",
                perCaption);
    return sum > 0 ? 0 : 1;
}
