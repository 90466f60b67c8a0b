/*
 * Runs one tool in its own process group. Its standard output is cut into lines that are emitted
 * one by one, and the last lines of its error output are kept. Stopping sends a terminate signal
 * to the group and, after the grace period, a kill. ended is emitted only once the tool's own
 * process has finished and no member of its group is still running; the group is checked every 10
 * ms.
 */
#include "ToolProcess.h"

#include "platform/ProcessWindowStyle.h"
#include "platform/ToolProcessGroup.h"

#include <csignal>

namespace flintvale {

namespace {

constexpr int SweepMilliseconds = 10;

} // namespace

ToolProcess::ToolProcess(int windowStyle, QObject* parent)
    : QObject(parent) {
    platform::ApplyWindowStyle(m_process, windowStyle);
    platform::StartInOwnGroup(m_process);
    // A tool that reads its input sees end of file at once instead of waiting.
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_force.setSingleShot(true);
    m_force.setTimerType(Qt::PreciseTimer);
    m_sweep.setInterval(SweepMilliseconds);
    // This timer runs only after stop starts it, and it kills the whole group.
    connect(&m_force, &QTimer::timeout, this, [this] { signalTool(SIGKILL); });
    connect(&m_sweep, &QTimer::timeout, this, &ToolProcess::sweep);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ToolProcess::readOutput);
    connect(&m_process, &QProcess::readyReadStandardError, this, &ToolProcess::readErrors);
    connect(&m_process, &QProcess::finished, this, &ToolProcess::onFinished);
}

ToolProcess::~ToolProcess() {
    if (!isRunning())
        return;
    // Disconnecting first keeps onFinished, and with it ended, from running while the object is
    // being destroyed.
    m_process.disconnect(this);
    signalTool(SIGKILL);
    m_process.waitForFinished(-1);
}

bool ToolProcess::start(const QString& program, const QStringList& arguments) {
    m_process.start(program, arguments, QIODevice::ReadOnly);
    // Blocks until the tool has started or has failed to start. The leader's id is where group
    // signals go, and it is 0 when nothing started.
    m_started = m_process.waitForStarted(-1);
    m_leader = m_started ? m_process.processId() : 0;
    return m_started;
}

void ToolProcess::stop(std::chrono::milliseconds grace) {
    // A second stop is ignored, so the grace timer is never restarted.
    if (m_stopAsked || !isRunning())
        return;
    m_stopAsked = true;
    signalTool(SIGTERM);
    m_force.start(grace);
}

void ToolProcess::signalTool(int signal) {
#ifdef Q_OS_UNIX
    platform::SignalGroup(m_leader, signal);
#else
    if (signal == SIGKILL)
        m_process.kill();
    else
        m_process.terminate();
#endif
}

int ToolProcess::exitCode() const {
    if (m_process.exitStatus() == QProcess::CrashExit)
        return m_process.exitCode() != 0 ? m_process.exitCode() : 1;
    return m_process.exitCode();
}

void ToolProcess::readOutput() {
    const QByteArray piece = m_process.readAllStandardOutput();
    m_outputLines.feed(piece, [this](QByteArrayView line) { emit outputLine(line); });
}

void ToolProcess::readErrors() {
    const QByteArray piece = m_process.readAllStandardError();
    m_errorLines.feed(piece, [this](QByteArrayView line) { keepErrorLine(line); });
}

void ToolProcess::keepErrorLine(QByteArrayView line) {
    // Decoded in the local 8-bit encoding. Blank lines are not kept.
    const QString text = QString::fromLocal8Bit(line).trimmed();
    if (text.isEmpty())
        return;
    // Keeps only the newest ErrorTailLines lines and drops the oldest first.
    if (m_errorTail.size() == ErrorTailLines)
        m_errorTail.removeFirst();
    m_errorTail.append(text);
}

// The tool's own process has ended; what it started may still run, and is ended too.
void ToolProcess::onFinished() {
    // Reads what is left before finishing the line cutters, so a last line without a line break is
    // still delivered.
    readOutput();
    readErrors();
    m_outputLines.finish([this](QByteArrayView line) { emit outputLine(line); });
    m_errorLines.finish([this](QByteArrayView line) { keepErrorLine(line); });
    if (platform::GroupRunning(m_leader)) {
        // Processes the tool started are stopped with the default grace, and the sweep timer then
        // polls until the group is empty.
        stop();
        m_sweep.start();
        return;
    }
    sweep();
}

void ToolProcess::sweep() {
    if (platform::GroupRunning(m_leader))
        return;
    // Both timers stop here, so no kill is sent once the group has gone.
    m_sweep.stop();
    m_force.stop();
    m_ended = true;
    emit ended();
}

} // namespace flintvale
