/*
 * Composes the texts a conversion run ends with from fixed phrases, joining lines with carriage
 * returns, so a blank line between sections is two of them. Lists of failures or finished files
 * name at most FailuresNamed entries and then count the rest in one line. The public functions
 * choose the header and pass the rest to these helpers.
 */
#include "ConversionMessages.h"

#include <QStringList>

namespace flintvale::messages {

namespace {

// Every success message begins with this header and a blank line.
const QString Done = QStringLiteral("Done.\r\r");

// A failure with an empty reason reads as its what alone, with no trailing colon.
QString lineOf(const Failure& failure) {
    return failure.reason.isEmpty() ? failure.what
                                    : failure.what + QStringLiteral(": ") + failure.reason;
}

// With FailuresNamed at 10 and 13 failures, ten lines name failures and an eleventh reads "and 3
// more". No separator follows the last line.
QString linesOf(const QVector<Failure>& failures) {
    QStringList lines;
    for (qsizetype i = 0; i < failures.size() && i < FailuresNamed; ++i)
        lines.append(lineOf(failures[i]));
    if (failures.size() > FailuresNamed)
        lines.append(QStringLiteral("and %1 more").arg(failures.size() - FailuresNamed));
    return lines.join(QLatin1Char('\r'));
}

// Wording follows the count: 1 of 3 gives "was" and "Its SWF file", while 2 of 3 gives "were" and
// "Their SWF files". An empty folder means the results lie beside their sources. Zero converted
// replaces the whole text with one sentence.
QString whatWasConverted(qsizetype converted, qsizetype files, const QString& folder) {
    if (converted == 0)
        return QStringLiteral("No SWF file was created.");
    const bool one = converted == 1;
    const QString count = QStringLiteral("%1 of %2 files %3 converted. ")
                              .arg(converted)
                              .arg(files)
                              .arg(one ? QStringLiteral("was") : QStringLiteral("were"));
    if (folder.isEmpty())
        return count + (one ? QStringLiteral("Its SWF file is located beside its source file.")
                            : QStringLiteral("Their SWF files are located beside their source "
                                             "files."));
    return count +
           (one ? QStringLiteral("Its SWF file is located in ")
                : QStringLiteral("Their SWF files are located in ")) +
           folder;
}

} // namespace

QString ManyToOneDone(const QString& output) {
    return Done + QStringLiteral("SWF file created: ") + output;
}

QString OneToOneDoneIn(const QString& text2) {
    return Done + QStringLiteral("Output SWF files are located in ") + text2;
}

QString OneToOneDoneBesideSources() {
    return Done + QStringLiteral("Output SWF files are located beside their source files.");
}

QString ConversionStopped(const QStringList& finished) {
    const QString text = QStringLiteral("Conversion stopped.\r\r");
    if (finished.isEmpty())
        return text + QStringLiteral("No SWF file was created.");
    if (finished.size() == 1)
        return text + QStringLiteral("SWF file created: ") + finished.constFirst();
    // mid clips to the list's length, so a list shorter than FailuresNamed is named in full.
    QStringList lines = finished.mid(0, FailuresNamed);
    if (finished.size() > FailuresNamed)
        lines.append(QStringLiteral("and %1 more").arg(finished.size() - FailuresNamed));
    return text + QStringLiteral("SWF files created:\r") + lines.join(QLatin1Char('\r'));
}

QString ConversionFailed(const QVector<Failure>& failures) {
    const QString text = QStringLiteral("Conversion failed.");
    // With nothing to list, the message is the bare header, with no blank line after it.
    if (failures.isEmpty())
        return text;
    return text + QStringLiteral("\r\r") + linesOf(failures);
}

QString OneToOneFailed(qsizetype converted, qsizetype files, const QString& folder,
                       const QVector<Failure>& failures) {
    return QStringLiteral("Conversion failed.\r\r") + whatWasConverted(converted, files, folder) +
           QStringLiteral("\r\r") + linesOf(failures);
}

} // namespace flintvale::messages
