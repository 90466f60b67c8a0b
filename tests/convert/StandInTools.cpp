/*
 * Writes each tool as a /bin/sh script in a temporary folder. Each script first appends its
 * program path, arguments and an end marker, one per line, to record.txt. It may then hand over to
 * the fixture tool, sleep, fail for a matching input, write its own name into its output and exit
 * with the chosen code. runs() reads the record back, cut at the markers into one entry per run.
 */
#include "StandInTools.h"

#include <QFile>

namespace flintvale::test {

namespace {

// In runs() a line equal to this closes the current run.
const QString RunEnd = QStringLiteral("--end of run--");

} // namespace

StandInTools::StandInTools()
    : m_record(m_folder.filePath(QStringLiteral("record.txt"))) {}

// pdf2swf's output is its third argument (input, -o, output); for pdftk the loop leaves the last
// argument in last.
QString StandInTools::outputArgumentOf(const QString& name) {
    return name == QStringLiteral("pdftk")
               ? QStringLiteral("\"$(for last do :; done; printf '%s' \"$last\")\"")
               : QStringLiteral("\"$3\"");
}

void StandInTools::pdf2swf(const Behaviour& behaviour) {
    write(QStringLiteral("pdf2swf"), behaviour, outputArgumentOf(QStringLiteral("pdf2swf")));
}

void StandInTools::pdftk(const Behaviour& behaviour) {
    write(QStringLiteral("pdftk"), behaviour, outputArgumentOf(QStringLiteral("pdftk")));
}

// Default Behaviour: runs that do not hand over write their output and exit 0.
void StandInTools::becomeFixture(const QString& name, const QStringList& arguments,
                                 const QString& inputPart) {
    write(name, {}, outputArgumentOf(name), arguments, inputPart);
}

void StandInTools::realPdftk() {
    QFile::remove(m_folder.filePath(QStringLiteral("pdftk")));
    // Links the tool's name in the folder to /usr/bin/pdftk, so that program must be installed.
    QFile::link(QStringLiteral("/usr/bin/pdftk"), m_folder.filePath(QStringLiteral("pdftk")));
}

void StandInTools::write(const QString& name, const Behaviour& behaviour,
                         const QString& outputArgument, const QStringList& fixture,
                         const QString& fixtureInputPart) {
    QString script = QStringLiteral("#!/bin/sh\n");
    // Prints $0, each argument and the marker on lines of their own; >> keeps earlier runs.
    script += QStringLiteral("printf '%s\\n' \"$0\" \"$@\" '%1' >> '%2'\n").arg(RunEnd, m_record);
    if (!fixture.isEmpty()) {
        // exec replaces the shell, so a matching run does nothing written after this; with no
        // input part the pattern matches any first argument.
        script += QStringLiteral("case \"$1\" in *'%1'*) exec '%2'")
                      .arg(fixtureInputPart, QStringLiteral(FIXTURE_TOOL));
        for (const QString& argument : fixture)
            script += argument == QStringLiteral("{output}")
                          ? QLatin1Char(' ') + outputArgument
                          : QStringLiteral(" '%1'").arg(argument);
        script += QStringLiteral(";; esac\n");
    }
    if (!behaviour.sleep.isEmpty())
        script += QStringLiteral("sleep %1\n").arg(behaviour.sleep);
    if (!behaviour.failingInput.isEmpty())
        script += QStringLiteral("case \"$1\" in *'%1'*) echo \"Error: cannot open $1\" >&2; "
                                 "exit 1;; esac\n")
                      .arg(behaviour.failingInput);
    if (behaviour.writes)
        script += QStringLiteral("printf '%1' > %2\n").arg(name, outputArgument);
    script += QStringLiteral("exit %1\n").arg(behaviour.exitCode);

    QFile file(m_folder.filePath(name));
    // Removing first replaces a link left by realPdftk instead of writing through it.
    file.remove();
    if (file.open(QIODevice::WriteOnly))
        file.write(script.toUtf8());
    file.close();
    // The owner execute bit is needed to start the script.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QVector<QStringList> StandInTools::runs() const {
    QFile file(m_record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QVector<QStringList> all;
    QStringList current;
    // Splitting leaves an empty piece after the last newline; empty lines are dropped only before
    // a run's first line, so an empty argument inside a run is kept.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line == RunEnd) {
            all.append(current);
            current.clear();
        } else if (!line.isEmpty() || !current.isEmpty()) {
            current.append(line);
        }
    }
    return all;
}

} // namespace flintvale::test
