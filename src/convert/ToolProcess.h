#pragma once

#include "OutputLines.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <chrono>

namespace flintvale {

// One run of an external tool: started from an argument vector with an empty standard input,
// its standard output handed on line by line as it comes, the last lines of its error output
// kept, and a way to end it. The tool counts as running until every process it started has
// ended; the object never leaves one behind.
class ToolProcess : public QObject {
    Q_OBJECT

public:
    // Longer output lines are cut; no tool line that matters comes near it.
    static constexpr qsizetype LineCap = 4096;
    static constexpr int ErrorTailLines = 5;
    static constexpr std::chrono::milliseconds Grace{2000};

    explicit ToolProcess(int windowStyle = 0, QObject* parent = nullptr);
    // A tool still running is ended at once and waited for.
    ~ToolProcess() override;

    // False when the program could not be started.
    bool start(const QString& program, const QStringList& arguments);
    bool isRunning() const { return m_started && !m_ended; }

    // Asks the tool to end (SIGTERM) and ends it by force (SIGKILL) when it has not ended
    // after the grace time. The force needs events to run; asking again changes nothing.
    void stop(std::chrono::milliseconds grace = Grace);
    bool stopAsked() const { return m_stopAsked; }

    // Once ended: the exit code, or for a tool that died by a signal a code that is never 0.
    int exitCode() const;
    // Once ended: whether it died by a signal instead of exiting.
    bool crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }
    // The last non-empty lines of its error output, oldest first.
    const QStringList& errorTail() const { return m_errorTail; }

signals:
    // One line of the standard output, without its line break; valid during the call only.
    void outputLine(QByteArrayView line);
    // The tool has ended and all of its output has been handed on.
    void ended();

private:
    void readOutput();
    void readErrors();
    void keepErrorLine(QByteArrayView line);
    void onFinished();
    void sweep();
    void signalTool(int signal);

    QProcess m_process;
    qint64 m_leader = 0;
    // Sends the forced end.
    QTimer m_force;
    // Looks for processes the tool left running after its own process ended.
    QTimer m_sweep;
    OutputLines m_outputLines{LineCap};
    OutputLines m_errorLines{LineCap};
    QStringList m_errorTail;
    bool m_started = false;
    bool m_ended = false;
    bool m_stopAsked = false;
};

} // namespace flintvale
