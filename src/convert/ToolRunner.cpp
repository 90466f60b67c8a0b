/*
 * Runs one external tool through ToolProcess and waits in a loop that lets events run through the
 * pump. Each standard-output line goes to JobProgress as it arrives. The progress poll runs once
 * for each tenth of a second the clock has passed. A watch's stop request is wired to the tool's
 * stop, and the runner helpers give the window style, the waiting caption and the creeping bar
 * value.
 */
#include "ToolRunner.h"

#include "JobProgress.h"
#include "StopRequest.h"
#include "ToolProcess.h"
#include "platform/PlatformError.h"
#include "support/EventPump.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace flintvale {

namespace runner {

// A style from 0 to 6 is kept; no style, a negative one, or 7 and above all give 6.
int EffectiveWindowStyle(std::optional<int> style) {
    return style && *style >= 0 && *style <= 6 ? *style : 6;
}

// In the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
qint64 RoundHalfEven(double value) {
    return static_cast<qint64>(std::nearbyint(value));
}

// "Copying" at poll 53 gives "Copying, Please wait.. 3"; an empty caption leaves only the wait
// text.
QString WaitCaption(const QString& caption, int poll) {
    const QString lead = caption.isEmpty() ? QString() : caption + QStringLiteral(", ");
    return lead + QStringLiteral("Please wait.. ") + QString::number(poll - CaptionFromPoll);
}

std::optional<double> CreepValue(int poll, qint32 start, qint32 count) {
    const int since = poll - CaptionFromPoll;
    if (since < 0 || since % CreepEveryPolls != 0)
        return std::nullopt;
    // With count 1 and start 0, the share is 100, the step 10 and the cap 90. Poll 50 gives 0,
    // poll 200 gives 10, and from poll 1400 on the value stays at 90.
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

// Only asked after a failed start, to pick a cause: missing, then not executable or a folder, else
// a general access error.
int startFailureNumber(const QString& program) {
    const QFileInfo info(program);
    if (!info.exists())
        return PlatformError::FileNotFound;
    if (!info.isExecutable() || info.isDir())
        return PlatformError::PermissionDenied;
    return PlatformError::PathFileAccessError;
}

} // namespace

int RunAndWait(const CommandLine& commandLine, EventPump& pump, std::optional<int> windowStyle,
               ProgressIndicator* bar, const QString& caption, qint32 start, qint32 count,
               ToolOutput* output, const ToolWatch& watch) {
    // Pipes, read as the tool writes: nothing is left in the temporary folder, and the tool
    // never blocks on its output.
    ToolProcess tool(runner::EffectiveWindowStyle(windowStyle));
    if (!tool.start(commandLine.program(), commandLine.arguments()))
        return runner::StartFailureBase + startFailureNumber(commandLine.program());

    JobProgress progress(bar,
                         {caption, start, count, watch.share.value_or(100.0 / count), watch.name});
    QObject::connect(&tool, &ToolProcess::outputLine,
                     [&progress](QByteArrayView line) { progress.line(line); });
    bool stopped = false;
    const auto stop = [&tool, &stopped] {
        // Only a stop that finds the tool still running marks the run as stopped.
        stopped = stopped || tool.isRunning();
        tool.stop();
    };
    if (watch.stop) {
        QObject::connect(watch.stop, &StopRequest::asked, &tool, stop);
        // A request that was asked before this run is acted on here; the connection only sees
        // later ones.
        if (watch.stop->isAsked())
            stop();
    }

    // Polls are counted by the clock: the pump may return early whenever events have run.
    QElapsedTimer clock;
    clock.start();
    int polls = 0;
    while (tool.isRunning()) {
        const qint64 due = qint64(polls + 1) * runner::PollMilliseconds;
        pump.waitFor(int(std::max<qint64>(1, due - clock.elapsed())));
        // Catches up every poll whose time has passed: waking at 350 ms with no poll run yet runs
        // three.
        for (; clock.elapsed() >= qint64(polls + 1) * runner::PollMilliseconds; ++polls)
            progress.poll();
    }

    // Set before the bar is finished, so the caller has it whatever finishing the bar does.
    if (output)
        *output = {tool.errorTail(), stopped, tool.crashed()};
    progress.finish();
    return tool.exitCode();
}

} // namespace flintvale
