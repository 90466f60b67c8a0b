#pragma once

#include "CommandLine.h"
#include "ToolRunner.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace flintvale {

class EventPump;
class ProgressIndicator;

// The outcome of one tool run judged by what it left behind.
struct ToolVerdict {
    bool succeeded = false;
    // Why it failed, for the user: the tool's last error line where it gave one.
    QString reason;
    // The run was stopped before the tool ended by itself.
    bool stopped = false;
};

// How a tool run that failed ended.
struct ToolEnd {
    // Negative when it could not be started.
    int exitCode = 0;
    bool crashed = false;
    QStringList errorTail;
};

// Puts why a tool failed into the words of the run's message.
using FailureWording = std::function<QString(const ToolEnd&)>;

// Why a tool failed, from the last lines of its error output: the lines it marks as errors
// ("Error: ..."), one that ends with a colon completed by the line after it, or else its last
// line. pdftk, for one, names the fault and then ends with a summary ("Done.  Input errors, so
// no output created.") that says nothing about it.
QString FailureReason(const QStringList& errorTail);

// Runs a tool hidden through RunAndWait, with the bar's current caption and value, and judges
// it: it succeeded when it exited with 0 and wrote its output file during this run. A file
// that was already there and was left untouched does not count. A tool stopped through the
// watch has not succeeded, and an output file it wrote to, half written, is removed. The reason
// for any other failure is worded by wording when given, else taken from the tool's own lines.
ToolVerdict RunForOutput(const CommandLine& commandLine, const QString& output,
                         ProgressIndicator& bar, qint32 count, EventPump& pump,
                         const ToolWatch& watch = {}, const FailureWording& wording = {});

} // namespace flintvale
