#include "ToolProcess.h"

#include "platform/ChildLifetime.h"
#include "platform/ProcessWindowStyle.h"

namespace flintvale {

ToolProcess::ToolProcess(int windowStyle, QObject* parent)
    : QObject(parent) {
    platform::ApplyWindowStyle(m_process, windowStyle);
    platform::EndWithParent(m_process);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_force.setSingleShot(true);
    connect(&m_force, &QTimer::timeout, &m_process, &QProcess::kill);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ToolProcess::readOutput);
    connect(&m_process, &QProcess::readyReadStandardError, this, &ToolProcess::readErrors);
    connect(&m_process, &QProcess::finished, this, &ToolProcess::onFinished);
}

ToolProcess::~ToolProcess() {
    if (!isRunning())
        return;
    m_process.disconnect(this);
    m_process.kill();
    m_process.waitForFinished(-1);
}

bool ToolProcess::start(const QString& program, const QStringList& arguments) {
    m_process.start(program, arguments, QIODevice::ReadOnly);
    return m_process.waitForStarted(-1);
}

bool ToolProcess::isRunning() const {
    return m_process.state() != QProcess::NotRunning;
}

void ToolProcess::stop(std::chrono::milliseconds grace) {
    if (m_stopAsked || !isRunning())
        return;
    m_stopAsked = true;
    m_process.terminate();
    m_force.start(grace);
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
    const QString text = QString::fromLocal8Bit(line).trimmed();
    if (text.isEmpty())
        return;
    if (m_errorTail.size() == ErrorTailLines)
        m_errorTail.removeFirst();
    m_errorTail.append(text);
}

void ToolProcess::onFinished() {
    m_force.stop();
    readOutput();
    readErrors();
    m_outputLines.finish([this](QByteArrayView line) { emit outputLine(line); });
    m_errorLines.finish([this](QByteArrayView line) { keepErrorLine(line); });
    emit ended();
}

} // namespace flintvale
