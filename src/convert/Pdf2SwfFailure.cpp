/*
 * Turns the end of a pdf2swf run into the rest of a sentence about the PDF file. A run that never
 * started or that crashed is reported before its exit status is looked at. Listed statuses map to
 * fixed phrases. Any other status falls back to the tool's own last line from its error output.
 */
#include "Pdf2SwfFailure.h"

#include "RunPlan.h"
#include "support/PathHelpers.h"

namespace flintvale {

namespace {

// The exit statuses of pdf2swf.
enum Status {
    MissingInput = 3,
    UnreadableInput = 4,
    InputNotRegularFile = 5,
    EmptyInput = 6,
    DamagedInput = 7,
    EncryptedInput = 8,
    OutputNotWritable = 9,
    OutputIsInput = 10,
};

const QString NotConverted = QStringLiteral("could not be converted");

// The tool's own account of a failure of no listed kind: its last line, without the tool's
// name and without advice that names its switches ("...; select fewer with -p").
QString toolAccount(const QStringList& errorTail) {
    const QString prefix = QStringLiteral("pdf2swf: ");
    // Walks back from the last line, so the newest "pdf2swf: " line wins. Lines without that
    // prefix are passed over.
    for (auto line = errorTail.crbegin(); line != errorTail.crend(); ++line) {
        if (!line->startsWith(prefix))
            continue;
        // Keeps only the text before the first "; ", so "pdf2swf: too many pages; select fewer
        // with -p" gives "too many pages".
        const QString account = line->mid(prefix.size()).section(QStringLiteral("; "), 0, 0);
        return account.trimmed();
    }
    return {};
}

} // namespace

QString Pdf2SwfFailure(const ToolEnd& end, const QString& tool, const QString& output) {
    // A negative exit code is read as a run that never started.
    if (end.exitCode < 0)
        return NotConverted + QStringLiteral(": ") + tool + QStringLiteral(" could not be started");
    // This is checked before the status, so a crash reads as broken off whatever code it carries;
    // ToolProcess gives a crash a nonzero code.
    if (end.crashed)
        return NotConverted + QStringLiteral(": the conversion broke off");
    switch (end.exitCode) {
    case 0:
        // A clean exit is worded as a missing SWF file, not as a fault of the PDF.
        return NotConverted + QStringLiteral(": no SWF file was written");
    case MissingInput:
        return QStringLiteral("does not exist");
    case UnreadableInput:
        return QStringLiteral("could not be read");
    case InputNotRegularFile:
        return plan::NotRegularFile;
    case EmptyInput:
        return QStringLiteral("is empty");
    case DamagedInput:
        return QStringLiteral("is damaged or is not a PDF file");
    case EncryptedInput:
        return QStringLiteral("is protected by a password");
    case OutputNotWritable:
        // Names the folder of the output, without a trailing separator, as the place where saving
        // failed.
        return QStringLiteral("could not be saved as a SWF file in ") +
               WithoutTrailingSeparator(FolderOf(output));
    case OutputIsInput:
        return QStringLiteral("would be overwritten by its own SWF file");
    default:
        break;
    }
    const QString account = toolAccount(end.errorTail);
    // Without a usable tool line, the general phrase stands alone.
    return account.isEmpty() ? NotConverted : NotConverted + QStringLiteral(": ") + account;
}

} // namespace flintvale
