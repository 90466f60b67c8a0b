#pragma once

#include "CommandLine.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace flintvale {

class EventPump;
class ProgressIndicator;
class StopRequest;

// What a finished tool left behind besides its exit code.
struct ToolOutput {
    // The last lines the tool wrote to its error output, oldest first.
    QStringList errorTail;
    // Whether the watch's stop request ended the tool before it ended by itself.
    bool stopped = false;
    // Whether it died by a signal instead of exiting; its exit code then means nothing.
    bool crashed = false;
};

// What a tool run is watched with besides the bar.
struct ToolWatch {
    // The file the tool works on, named in the caption when the tool reports its pages.
    QString name;
    // How much of the bar the job covers; 100 / count unless given.
    std::optional<double> share;
    // Stops the tool when asked: a polite signal, then a forced one after the grace time.
    StopRequest* stop = nullptr;
};

// Runs one tool and returns its exit code once every process of it has ended and its output
// has been read, letting events run through the pump meanwhile, a poll every tenth of a
// second; nothing that happens in those events (a quit, a nested event loop) ends the wait
// sooner. With a bar, a tool that reports its pages on its standard output moves the bar
// through the job's share page by page; for any other tool the caption starts counting after
// about five seconds and the value creeps forward within the job's share every fifteen. A
// failure of the bar is raised once the tool has ended. A tool that cannot be started gives a
// negative code at once. There is no time-out; the watch's stop request ends the tool.
int RunAndWait(const CommandLine& commandLine, EventPump& pump,
               std::optional<int> windowStyle = std::nullopt, ProgressIndicator* bar = nullptr,
               const QString& caption = {}, qint32 start = 0, qint32 count = 1,
               ToolOutput* output = nullptr, const ToolWatch& watch = {});

namespace runner {

inline constexpr int PollMilliseconds = 100;
inline constexpr int CaptionFromPoll = 50;
inline constexpr int CreepEveryPolls = 150;
inline constexpr qint32 StartFailureBase = -2147221504;

int EffectiveWindowStyle(std::optional<int> style);
qint64 RoundHalfEven(double value);
// The caption shown at a poll from the fiftieth on.
QString WaitCaption(const QString& caption, int poll);
// The bar's value at a poll where the creep moves it, or no value at the polls in between.
std::optional<double> CreepValue(int poll, qint32 start, qint32 count);
QString RestingCaption(const QString& caption);

} // namespace runner

} // namespace flintvale
