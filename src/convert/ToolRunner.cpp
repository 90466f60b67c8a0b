#include "ToolRunner.h"

#include "ProgressIndicator.h"
#include "platform/PlatformError.h"
#include "platform/ProcessWindowStyle.h"
#include "support/EventPump.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>

namespace flintvale {

namespace runner {

int EffectiveWindowStyle(std::optional<int> style) {
    return style && *style >= 0 && *style <= 6 ? *style : 6;
}

qint64 RoundHalfEven(double value) {
    return static_cast<qint64>(std::nearbyint(value));
}

QString WaitCaption(const QString& caption, int poll) {
    const QString lead = caption.isEmpty() ? QString() : caption + QStringLiteral(", ");
    return lead + QStringLiteral("Please wait.. ") + QString::number(poll - CaptionFromPoll);
}

std::optional<double> CreepValue(int poll, qint32 start, qint32 count) {
    const int since = poll - CaptionFromPoll;
    if (since < 0 || since % CreepEveryPolls != 0)
        return std::nullopt;
    const double share = 100.0 / count;
    const auto step = RoundHalfEven(share / 10.0);
    const auto cap = RoundHalfEven(share + start - static_cast<double>(step));
    const double value =
        static_cast<double>(since / CreepEveryPolls) * static_cast<double>(step) + start;
    return value >= static_cast<double>(cap) ? static_cast<double>(cap) : value;
}

QString RestingCaption(const QString& caption) {
    return caption.isEmpty() ? QStringLiteral("Progress Bar") : caption;
}

} // namespace runner

namespace {

int startFailureNumber(const QString& program) {
    const QFileInfo info(program);
    if (!info.exists())
        return PlatformError::FileNotFound;
    if (!info.isExecutable() || info.isDir())
        return PlatformError::PermissionDenied;
    return PlatformError::PathFileAccessError;
}

// The last non-empty lines of a file, reading no more than its end.
QStringList lastLines(QFile& file, int lines) {
    static constexpr qint64 window = 16384;
    file.seek(std::max<qint64>(0, file.size() - window));
    QStringList tail;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromLocal8Bit(line).trimmed();
        if (!text.isEmpty())
            tail.append(text);
    }
    return tail.mid(std::max<qsizetype>(0, tail.size() - lines));
}

} // namespace

int RunAndWait(const CommandLine& commandLine, EventPump& pump, std::optional<int> windowStyle,
               ProgressIndicator* bar, const QString& caption, qint32 start, qint32 count,
               ToolOutput* output) {
    QProcess process;
    platform::ApplyWindowStyle(process, runner::EffectiveWindowStyle(windowStyle));
    // Files rather than pipes: a tool must never block on its output, and it must be able to
    // finish even when the program has ended while it runs.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    QTemporaryFile errors;
    if (errors.open())
        process.setStandardErrorFile(errors.fileName());

    process.start(commandLine.program(), commandLine.arguments(), QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return runner::StartFailureBase + startFailureNumber(commandLine.program());

    // Polls are counted by the clock: the pump may return early whenever events have run.
    QElapsedTimer clock;
    clock.start();
    int polls = 0;
    while (process.state() != QProcess::NotRunning) {
        const qint64 due = qint64(polls + 1) * runner::PollMilliseconds;
        pump.waitFor(int(std::max<qint64>(1, due - clock.elapsed())));
        while (clock.elapsed() >= qint64(polls + 1) * runner::PollMilliseconds) {
            ++polls;
            if (!bar || polls < runner::CaptionFromPoll)
                continue;
            bar->setText(runner::WaitCaption(caption, polls));
            if (const auto value = runner::CreepValue(polls, start, count))
                bar->setValue(*value);
        }
    }

    if (output && errors.isOpen())
        output->errorTail = lastLines(errors, runner::ErrorTailLines);
    if (bar)
        bar->setText(runner::RestingCaption(caption));

    if (process.exitStatus() == QProcess::CrashExit)
        return process.exitCode() != 0 ? process.exitCode() : 1;
    return process.exitCode();
}

} // namespace flintvale
