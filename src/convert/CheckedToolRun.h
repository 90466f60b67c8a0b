#pragma once

#include "CommandLine.h"

#include <QString>

namespace flintvale {

class ProgressIndicator;

// The outcome of one tool run judged by what it left behind.
struct ToolVerdict {
    bool succeeded = false;
    // Why it failed, for the user: the tool's last error line where it gave one.
    QString reason;
};

// Runs a tool hidden through RunAndWait, with the bar's current caption and value, and judges
// it: it succeeded when it exited with 0 and wrote its output file during this run. A file
// that was already there and was left untouched does not count.
ToolVerdict RunForOutput(const CommandLine& commandLine, const QString& output,
                         ProgressIndicator& bar, qint32 count);

} // namespace flintvale
