// What RunAndWait costs beyond starting the tool: N runs of a program that exits at once,
// through RunAndWait and as direct spawns awaited by QProcess.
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

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("true"));

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.start(program, {});
        process.waitForFinished(-1);
    }
    const double direct = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    for (int i = 0; i < runs; ++i)
        RunAndWait(CommandLine(program), pump, 0);
    const double runner = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    std::printf("runs: %d of %s\n", runs, qPrintable(program));
    std::printf("direct spawns:  %8.1f ms in all, %6.3f ms per run\n", direct, direct / runs);
    std::printf("RunAndWait:     %8.1f ms in all, %6.3f ms per run\n", runner, runner / runs);
    std::printf("overhead:       %6.3f ms per run (target under 5)\n", (runner - direct) / runs);
    return 0;
}
