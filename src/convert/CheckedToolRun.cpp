/*
 * Runs an external tool and judges the run by whether its output file changed during it, turning
 * the tool's error lines or exit state into a reason for the user. A file stamp taken before the
 * run is compared afterwards. A stop is checked both before starting and after the tool ends.
 */
#include "CheckedToolRun.h"

#include "FileStamp.h"
#include "ProgressIndicator.h"
#include "StopRequest.h"
#include "ToolRunner.h"
#include "support/PathHelpers.h"

#include <QFile>

namespace flintvale {

namespace {

bool marksError(const QString& line) {
    return line.startsWith(QStringLiteral("error:"), Qt::CaseInsensitive);
}

QString reasonFor(int exitCode, const ToolOutput& output, const CommandLine& commandLine) {
    // Causes are tried in order: not started, the tool's own error lines, a non-zero exit, then a
    // clean exit without output.
    if (exitCode < 0)
        return QStringLiteral("%1 could not be started").arg(commandLine.program());
    if (!output.errorTail.isEmpty())
        return FailureReason(output.errorTail);
    if (exitCode != 0)
        return QStringLiteral("%1 ended with exit code %2")
            .arg(FileNameOf(commandLine.program()))
            .arg(exitCode);
    return QStringLiteral("%1 wrote no output file").arg(FileNameOf(commandLine.program()));
}

} // namespace

QString FailureReason(const QStringList& errorTail) {
    QStringList errors;
    for (qsizetype i = 0; i < errorTail.size(); ++i) {
        if (!marksError(errorTail[i]))
            continue;
        errors.append(errorTail[i]);
        // A line ending in a colon takes the next unmarked line: "Error: cannot open:" then
        // "a.pdf" give "Error: cannot open: a.pdf", while a trailing summary line is dropped.
        if (errorTail[i].endsWith(QLatin1Char(':')) && i + 1 < errorTail.size() &&
            !marksError(errorTail[i + 1]))
            errors.last() += QLatin1Char(' ') + errorTail[++i];
    }
    if (!errors.isEmpty())
        return errors.join(QLatin1Char(' '));
    return errorTail.isEmpty() ? QString() : errorTail.constLast();
}

ToolVerdict RunForOutput(const CommandLine& commandLine, const QString& output,
                         ProgressIndicator& bar, qint32 count, EventPump& pump,
                         const ToolWatch& watch, const FailureWording& wording) {
    // A stop already asked for means the tool is never started.
    if (watch.stop && watch.stop->isAsked())
        return {false, QStringLiteral("stopped"), true};
    const FileStamp before = StampOf(output);
    ToolOutput toolOutput;
    const int exitCode =
        RunAndWait(commandLine, pump, 0, &bar, bar.text(),
                   qint32(runner::RoundHalfEven(bar.value())), count, &toolOutput, watch);
    if (toolOutput.stopped) {
        // A file the tool did not touch during this run is kept.
        if (WrittenSince(before, output))
            QFile::remove(output);
        return {false, QStringLiteral("stopped"), true};
    }
    if (exitCode == 0 && !toolOutput.crashed && WrittenSince(before, output))
        return {true, {}};
    if (wording)
        return {false, wording({exitCode, toolOutput.crashed, toolOutput.errorTail})};
    return {false, reasonFor(exitCode, toolOutput, commandLine)};
}

} // namespace flintvale
