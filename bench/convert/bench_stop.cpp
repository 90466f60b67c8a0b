// How long a user waits after clicking "Stop Converting": the time from the stop to the run's
// end message, for a one-to-one run of a 500-page PDF with the real pdf2swf of the
// application folder, stopped as soon as the bar shows the tool's first finished page; and with a
// stand-in tool that ignores the polite request, which only the forced end after the grace time can
// stop.
#include "FakeConversionWindow.h"
#include "convert/ConversionRun.h"
#include "support/EventPump.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace flintvale;

namespace {

struct Stopped {
    double milliseconds = -1; // from the stop to the end message; negative: never stopped
    QString outcome;
};

Stopped stopOnce(const QString& applicationFolder, const QString& pdf, const QString& out) {
    test::FakeConversionWindow window;
    window.choose(MainWindow::Option2);
    window.choose(MainWindow::Option3);
    window.folderText = out;
    window.list.add(pdf);
    QtEventPump pump;
    ConversionRun run(window, pump, {applicationFolder, QDir::tempPath(), 1 << 20});

    QElapsedTimer sinceStop;
    Stopped result;
    window.scripted.onMessage = [&](const test::ScriptedDialogs::Shown& shown) {
        if (sinceStop.isValid())
            result.milliseconds = double(sinceStop.nsecsElapsed()) / 1e6;
        result.outcome = shown.text.section(QLatin1Char('\r'), 0, 0);
    };
    const auto stopNow = [&] {
        if (sinceStop.isValid())
            return;
        sinceStop.start();
        run.stop();
    };
    // As soon as the bar shows a finished page; a tool that reports none, one second in.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (window.bar.caption.contains(QStringLiteral(" page ")))
            stopNow();
    });
    watch.start(1);
    QTimer::singleShot(1000, stopNow);
    run.PushButton5_Click();
    return result;
}

// A pdf2swf that ignores SIGTERM and does not end by itself for a minute.
QString writeStubbornTool(const QTemporaryDir& folder) {
    QFile tool(folder.filePath(QStringLiteral("pdf2swf")));
    tool.open(QIODevice::WriteOnly);
    tool.write("#!/bin/sh\nexec '" FIXTURE_TOOL "' --ignore-term --sleep 60000\n");
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder.path();
}

void report(const char* what, QVector<double> times, const QString& outcome) {
    std::sort(times.begin(), times.end());
    std::printf("%s: median %7.1f ms, worst %7.1f ms over %lld runs (%s)\n", what,
                times[times.size() / 2], times.last(), qlonglong(times.size()),
                qPrintable(outcome));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const int pages = 500;

    QTemporaryDir files;
    const QString pdf = files.filePath(QStringLiteral("long.pdf"));
    // Pages of a real length (55 lines each): our pdf2swf turns minimal pages faster than the
    // bar shows the first of them.
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral(PDF_MAKER), QStringLiteral("--pages"),
                           QString::number(pages), pdf}) != 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(pdf));
        return 1;
    }
    const QString out = files.filePath(QStringLiteral("out"));
    QDir().mkpath(out);

    QVector<double> real;
    QString outcome;
    for (int i = 0; i < runs; ++i) {
        const Stopped stopped = stopOnce(QStringLiteral(FLINTVALE_APP_DIR), pdf, out);
        if (stopped.milliseconds < 0) {
            std::fprintf(stderr, "the run ended before the stop (%s)\n",
                         qPrintable(stopped.outcome));
            return 1;
        }
        real.append(stopped.milliseconds);
        outcome = stopped.outcome;
    }
    report("pdf2swf, 500 pages     ", real, outcome);
    std::printf("  target: under 500 ms\n");

    QTemporaryDir stubborn;
    QVector<double> forced{stopOnce(writeStubbornTool(stubborn), pdf, out).milliseconds};
    report("tool ignoring SIGTERM  ", forced, outcome);
    std::printf("  target: the grace time, %d ms\n", 2000);
    return 0;
}
