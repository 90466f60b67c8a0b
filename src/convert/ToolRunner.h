#pragma once

#include "CommandLine.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace flintvale {

class EventPump;
class ProgressIndicator;

// What a finished tool left behind besides its exit code.
struct ToolOutput {
    // The last lines the tool wrote to its error output, oldest first.
    QStringList errorTail;
};

// Runs one tool and returns its exit code once its process has ended, letting events run
// through the pump meanwhile, a poll every tenth of a second. With a bar, the caption starts
// counting after about five seconds and the value creeps forward within the job's share every
// fifteen. A tool that cannot be started gives a negative code at once. There is no time-out.
int RunAndWait(const CommandLine& commandLine, EventPump& pump,
               std::optional<int> windowStyle = std::nullopt, ProgressIndicator* bar = nullptr,
               const QString& caption = {}, qint32 start = 0, qint32 count = 1,
               ToolOutput* output = nullptr);

namespace runner {

inline constexpr int PollMilliseconds = 100;
inline constexpr int CaptionFromPoll = 50;
inline constexpr int CreepEveryPolls = 150;
inline constexpr qint32 StartFailureBase = -2147221504;
inline constexpr int ErrorTailLines = 5;

int EffectiveWindowStyle(std::optional<int> style);
qint64 RoundHalfEven(double value);
// The caption shown at a poll from the fiftieth on.
QString WaitCaption(const QString& caption, int poll);
// The bar's value at a poll where the creep moves it, or no value at the polls in between.
std::optional<double> CreepValue(int poll, qint32 start, qint32 count);
QString RestingCaption(const QString& caption);

} // namespace runner

} // namespace flintvale
