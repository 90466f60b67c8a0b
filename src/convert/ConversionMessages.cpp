#include "ConversionMessages.h"

#include <QStringList>

namespace flintvale::messages {

namespace {

const QString Done = QStringLiteral("Done.\r\r");

QString lineOf(const Failure& failure) {
    return failure.reason.isEmpty() ? failure.what
                                    : failure.what + QStringLiteral(": ") + failure.reason;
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
    QStringList lines = finished.mid(0, FailuresNamed);
    if (finished.size() > FailuresNamed)
        lines.append(QStringLiteral("and %1 more").arg(finished.size() - FailuresNamed));
    return text + QStringLiteral("SWF files created:\r") + lines.join(QLatin1Char('\r'));
}

QString ConversionFailed(const QVector<Failure>& failures) {
    QString text = QStringLiteral("Conversion failed.");
    if (failures.isEmpty())
        return text;
    QStringList lines;
    for (qsizetype i = 0; i < failures.size() && i < FailuresNamed; ++i)
        lines.append(lineOf(failures[i]));
    if (failures.size() > FailuresNamed)
        lines.append(QStringLiteral("and %1 more").arg(failures.size() - FailuresNamed));
    return text + QStringLiteral("\r\r") + lines.join(QLatin1Char('\r'));
}

} // namespace flintvale::messages
