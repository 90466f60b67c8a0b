// What a one-to-one conversion run costs per entry beyond its tool: a run over N entries with
// a pdf2swf stand-in that writes its output and exits at once, against the same N tool runs
// made directly through RunAndWait. The whole run's time per entry, tool included, bounds the
// run's own time from above.
#include "FakeConversionWindow.h"
#include "convert/ConversionRun.h"
#include "convert/ToolRunner.h"
#include "support/EventPump.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace flintvale;

namespace {

QtEventPump pump;

QString writeStandIn(const QTemporaryDir& app) {
    QFile tool(app.filePath(QStringLiteral("pdf2swf")));
    tool.open(QIODevice::WriteOnly);
    tool.write("#!/bin/sh\n: > \"$3\"\n");
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return tool.fileName();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 500;

    QTemporaryDir app;
    QTemporaryDir files;
    const QString tool = writeStandIn(app);
    QDir().mkpath(files.filePath(QStringLiteral("out")));
    QDir().mkpath(files.filePath(QStringLiteral("direct")));

    test::FakeConversionWindow window;
    window.choose(MainWindow::Option2);
    window.choose(MainWindow::Option3);
    window.folderText = files.filePath(QStringLiteral("out/"));
    for (int i = 1; i <= entries; ++i)
        window.list.add(files.filePath(QStringLiteral("in/document %1.pdf").arg(i)));

    const auto spawnDirectly = [&](int count) {
        for (int i = 1; i <= count; ++i) {
            RunAndWait(CommandLine(tool)
                           .path(window.list.text(i))
                           .word(QStringLiteral("-o"))
                           .path(files.filePath(QStringLiteral("direct/%1.swf").arg(i))),
                       pump, 0);
        }
    };
    spawnDirectly(std::min(entries, 20)); // warm the caches first

    QElapsedTimer timer;
    timer.start();
    spawnDirectly(entries);
    const double direct = double(timer.nsecsElapsed()) / 1e6;

    ConversionRun run(window, pump, {app.path(), files.path(), 1 << 20});
    timer.restart();
    run.PushButton5_Click();
    const double converted = double(timer.nsecsElapsed()) / 1e6;

    const QString outcome = window.scripted.messages().value(0).section(QLatin1Char('\r'), 0, 0);
    std::printf("entries: %d, outcome: %s\n", entries, qPrintable(outcome));
    std::printf("RunAndWait alone: %8.1f ms in all, %6.3f ms per entry\n", direct,
                direct / entries);
    std::printf("conversion run:   %8.1f ms in all, %6.3f ms per entry\n", converted,
                converted / entries);
    std::printf("run's own time:   %6.3f ms per entry (target under 5)\n",
                (converted - direct) / entries);
    return 0;
}
