#pragma once

#include "CheckedToolRun.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <stdexcept>

namespace flintvale {

class EventPump;
class ProgressIndicator;

// How long a command line is as the system counts it against its limit.
qsizetype CommandLength(const CommandLine& commandLine);
// The longest command line this system takes, with room left for the environment.
qsizetype SystemCommandLimit();

// The pdftk command line that joins inputs, in their order, into output.
CommandLine JoinCommand(const QString& pdftk, const QStringList& inputs, const QString& output);

class JoinTooLongError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct JoinStep {
    QStringList inputs;
    QString output;
};

// The joins that make joined from inputs without a command line longer than limit: one join
// when it fits; otherwise groups of inputs joined into intermediate files beside joined, round
// by round, and the last round into joined. Throws JoinTooLongError when no grouping fits.
QVector<JoinStep> PlanJoins(const QString& pdftk, const QStringList& inputs, const QString& joined,
                            qsizetype limit);

// Runs the planned joins in order and stops at the first that fails or is stopped through the
// watch. Intermediate files are removed afterwards.
ToolVerdict JoinPdfFiles(const QString& pdftk, const QStringList& inputs, const QString& joined,
                         qsizetype limit, ProgressIndicator& bar, qint32 count, EventPump& pump,
                         const ToolWatch& watch = {});

} // namespace flintvale
