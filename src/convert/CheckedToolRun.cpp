#include "CheckedToolRun.h"

#include "FileStamp.h"
#include "PathHelpers.h"
#include "ProgressIndicator.h"
#include "ToolRunner.h"

namespace flintvale {

namespace {

QString reasonFor(int exitCode, const ToolOutput& output, const CommandLine& commandLine) {
    if (exitCode < 0)
        return QStringLiteral("%1 could not be started").arg(commandLine.program());
    if (!output.errorTail.isEmpty())
        return output.errorTail.constLast();
    if (exitCode != 0)
        return QStringLiteral("%1 ended with exit code %2")
            .arg(FileNameOf(commandLine.program()))
            .arg(exitCode);
    return QStringLiteral("%1 wrote no output file").arg(FileNameOf(commandLine.program()));
}

} // namespace

ToolVerdict RunForOutput(const CommandLine& commandLine, const QString& output,
                         ProgressIndicator& bar, qint32 count) {
    const FileStamp before = StampOf(output);
    ToolOutput toolOutput;
    const int exitCode = RunAndWait(commandLine, 0, &bar, bar.text(),
                                    qint32(runner::RoundHalfEven(bar.value())), count, &toolOutput);
    if (exitCode == 0 && WrittenSince(before, output))
        return {true, {}};
    return {false, reasonFor(exitCode, toolOutput, commandLine)};
}

} // namespace flintvale
