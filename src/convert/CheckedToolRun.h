#pragma once

#include "CommandLine.h"
#include "ToolRunner.h"

#include <QString>
#include <QStringList>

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

// Why a tool failed, from the last lines of its error output: the lines it marks as errors
// ("Error: ..."), one that ends with a colon completed by the line after it, or else its last
// line. pdftk, for one, names the fault and then ends with a summary ("Done.  Input errors, so
// no output created.") that says nothing about it.
QString FailureReason(const QStringList& errorTail);

// Runs a tool hidden through RunAndWait, with the bar's current caption and value, and judges
// it: it succeeded when it exited with 0 and wrote its output file during this run. A file
// that was already there and was left untouched does not count. A tool stopped through the
// watch has not succeeded, and an output file it wrote to, half written, is removed.
ToolVerdict RunForOutput(const CommandLine& commandLine, const QString& output,
                         ProgressIndicator& bar, qint32 count, EventPump& pump,
                         const ToolWatch& watch = {});

} // namespace flintvale
