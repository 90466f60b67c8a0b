/*
 * Joins many PDF files with pdftk without going over the system's command-line limit.
 * CommandLength and SystemCommandLimit measure a line the way the system counts it. PlanJoins uses
 * them to gather the inputs into rounds of intermediate joins, each round's outputs feeding the
 * next. JoinPdfFiles runs the steps in order and then deletes the intermediate files.
 */
#include "PdfJoin.h"

#include "support/PathHelpers.h"

#include <QFile>
#include <QProcessEnvironment>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace flintvale {

namespace {

// What one word of a command line adds to its length.
qsizetype wordLength(const QString& text) {
#ifdef Q_OS_WIN
    return text.size() + 3; // quotes and the space before it
#else
    // Its bytes, a terminating zero and its pointer in the argument vector.
    return QFile::encodeName(text).size() + 1 + qsizetype(sizeof(char*));
#endif
}

} // namespace

qsizetype CommandLength(const CommandLine& commandLine) {
    qsizetype length = wordLength(commandLine.program());
    for (const QString& argument : commandLine.arguments())
        length += wordLength(argument);
    return length;
}

qsizetype SystemCommandLimit() {
#ifdef Q_OS_WIN
    return 32767;
#else
    // sysconf returns -1 when it knows no limit; 128 KiB is assumed then.
    const long systemLimit = ::sysconf(_SC_ARG_MAX);
    const qsizetype total = systemLimit > 0 ? qsizetype(systemLimit) : qsizetype(131072);
    qsizetype environment = 0;
    // The environment shares the argument space with the command line, so each variable is counted
    // at the same per-word cost as an argument.
    for (const QString& each : QProcessEnvironment::systemEnvironment().toStringList())
        environment += QFile::encodeName(each).size() + 1 + qsizetype(sizeof(char*));
    constexpr qsizetype margin = 4096;
    // A very large environment can make this zero or negative. Then not even one input fits, and
    // PlanJoins throws.
    return total - environment - margin;
#endif
}

CommandLine JoinCommand(const QString& pdftk, const QStringList& inputs, const QString& output) {
    CommandLine line(pdftk);
    for (const QString& input : inputs)
        line.path(input);
    // pdftk's "cat output" form joins the files in the order they are listed.
    line.word(QStringLiteral("cat")).word(QStringLiteral("output")).path(output);
    return line;
}

namespace {

bool fits(const QString& pdftk, const QStringList& inputs, const QString& output, qsizetype limit) {
    return CommandLength(JoinCommand(pdftk, inputs, output)) <= limit;
}

QString intermediateName(const QString& joined, int round, int group) {
    // Round 2, group 3 gives the joined file's name with "-2-3.pdf" in place of its extension, so
    // names never repeat across rounds.
    return NameWithoutExtension(joined) + QStringLiteral("-%1-%2.pdf").arg(round).arg(group);
}

// One round: consecutive inputs gathered greedily into groups that each fit.
QVector<JoinStep> groupRound(const QString& pdftk, const QStringList& inputs, const QString& joined,
                             int round, qsizetype limit) {
    QVector<JoinStep> steps;
    qsizetype length = 0;
    for (const QString& input : inputs) {
        // Adding an input to the open group adds only its own word. The rest of that command,
        // including the group's output, is already counted in length.
        if (!steps.isEmpty() && length + wordLength(input) <= limit) {
            steps.last().inputs.append(input);
            length += wordLength(input);
            continue;
        }
        const QString output = intermediateName(joined, round, int(steps.size()) + 1);
        // A new group starts from the full command made of its first input and its own output
        // name.
        length = CommandLength(JoinCommand(pdftk, {input}, output));
        // An input that does not fit even alone in a command can never be joined.
        if (length > limit)
            throw JoinTooLongError("The path \"" + input.toStdString() +
                                   "\" is too long to be handed to pdftk.");
        steps.append({{input}, output});
    }
    return steps;
}

} // namespace

QVector<JoinStep> PlanJoins(const QString& pdftk, const QStringList& inputs, const QString& joined,
                            qsizetype limit) {
    QVector<JoinStep> plan;
    QStringList level = inputs;
    // Each round replaces the level with that round's outputs, until the whole level fits in one
    // command into joined. When the inputs fit at once, the plan is that single step.
    for (int round = 1; !fits(pdftk, level, joined, limit); ++round) {
        const QVector<JoinStep> steps = groupRound(pdftk, level, joined, round, limit);
        // If no group held more than one input, the level did not shrink and further rounds would
        // loop for ever.
        if (steps.size() >= level.size())
            throw JoinTooLongError("The file list is too long to be joined by pdftk on this "
                                   "system.");
        level.clear();
        for (const JoinStep& step : steps)
            level.append(step.output);
        plan += steps;
    }
    // The last step always writes joined itself.
    plan.append({level, joined});
    return plan;
}

ToolVerdict JoinPdfFiles(const QString& pdftk, const QStringList& inputs, const QString& joined,
                         qsizetype limit, ProgressIndicator& bar, qint32 count, EventPump& pump,
                         const ToolWatch& watch) {
    QVector<JoinStep> plan;
    try {
        plan = PlanJoins(pdftk, inputs, joined, limit);
    } catch (const JoinTooLongError& e) {
        // A plan that cannot be made is returned as a failed verdict, and nothing is run.
        return {false, QString::fromStdString(e.what())};
    }
    ToolVerdict verdict{true, {}};
    for (const JoinStep& step : plan) {
        verdict = RunForOutput(JoinCommand(pdftk, step.inputs, step.output), step.output, bar,
                               count, pump, watch);
        if (!verdict.succeeded)
            break;
    }
    // Every step but the last writes an intermediate file. These are removed whether the joins
    // succeeded or not, while joined is kept.
    for (qsizetype i = 0; i + 1 < plan.size(); ++i)
        QFile::remove(plan[i].output);
    return verdict;
}

} // namespace flintvale
