#include "ToolRunner.h"

#include "ProgressIndicator.h"
#include "platform/PlatformError.h"
#include "platform/ProcessWindowStyle.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <cmath>

namespace flintvale {

namespace runner {

int EffectiveWindowStyle(std::optional<int> style)
{
    return style && *style >= 0 && *style <= 6 ? *style : 6;
}

qint64 RoundHalfEven(double value)
{
    return static_cast<qint64>(std::nearbyint(value));
}

QString WaitCaption(const QString& caption, int poll)
{
    const QString lead = caption.isEmpty() ? QString() : caption + QStringLiteral(", ");
    return lead + QStringLiteral("Please wait.. ") + QString::number(poll - CaptionFromPoll);
}

std::optional<double> CreepValue(int poll, qint32 start, qint32 count)
{
    const int since = poll - CaptionFromPoll;
    if (since < 0 || since % CreepEveryPolls != 0)
        return std::nullopt;
    const double share = 100.0 / count;
    const auto step = RoundHalfEven(share / 10.0);
    const auto cap = RoundHalfEven(share + start - static_cast<double>(step));
    const double value = static_cast<double>(since / CreepEveryPolls) * static_cast<double>(step) + start;
    return value >= static_cast<double>(cap) ? static_cast<double>(cap) : value;
}

QString RestingCaption(const QString& caption)
{
    return caption.isEmpty() ? QStringLiteral("Progress Bar") : caption;
}

} // namespace runner

namespace {

int startFailureNumber(const QString& program)
{
    const QFileInfo info(program);
    if (!info.exists())
        return PlatformError::FileNotFound;
    if (!info.isExecutable() || info.isDir())
        return PlatformError::PermissionDenied;
    return PlatformError::PathFileAccessError;
}

// Keeps the last lines of a stream without ever holding more than a few of them.
class LineTail {
public:
    explicit LineTail(int lines)
        : m_lines(lines)
    {
    }

    void append(const QByteArray& bytes)
    {
        m_pending += bytes;
        qsizetype newline;
        while ((newline = m_pending.indexOf('\n')) >= 0) {
            push(m_pending.left(newline));
            m_pending.remove(0, newline + 1);
        }
        if (m_pending.size() > 4096)
            m_pending = m_pending.right(4096);
    }

    QStringList finish()
    {
        if (!m_pending.isEmpty())
            push(m_pending);
        m_pending.clear();
        return m_tail;
    }

private:
    void push(const QByteArray& line)
    {
        const QString text = QString::fromLocal8Bit(line).trimmed();
        if (text.isEmpty())
            return;
        m_tail.append(text);
        if (m_tail.size() > m_lines)
            m_tail.removeFirst();
    }

    int m_lines;
    QByteArray m_pending;
    QStringList m_tail;
};

} // namespace

int RunAndWait(const CommandLine& commandLine, std::optional<int> windowStyle,
               ProgressIndicator* bar, const QString& caption, qint32 start, qint32 count,
               ToolOutput* output)
{
    QProcess process;
    platform::ApplyWindowStyle(process, runner::EffectiveWindowStyle(windowStyle));
    process.setStandardInputFile(QProcess::nullDevice());

    LineTail errorTail(runner::ErrorTailLines);
    QObject::connect(&process, &QProcess::readyReadStandardError,
                     [&] { errorTail.append(process.readAllStandardError()); });
    QObject::connect(&process, &QProcess::readyReadStandardOutput,
                     [&] { process.readAllStandardOutput(); });

    process.start(commandLine.program(), commandLine.arguments(), QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return runner::StartFailureBase + startFailureNumber(commandLine.program());

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);

    QTimer poll;
    poll.setInterval(runner::PollMilliseconds);
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!bar)
            return;
        ++polls;
        if (polls < runner::CaptionFromPoll)
            return;
        bar->setText(runner::WaitCaption(caption, polls));
        if (const auto value = runner::CreepValue(polls, start, count))
            bar->setValue(*value);
    });
    poll.start();

    if (process.state() != QProcess::NotRunning)
        loop.exec();
    poll.stop();

    errorTail.append(process.readAllStandardError());
    if (output)
        output->errorTail = errorTail.finish();
    if (bar)
        bar->setText(runner::RestingCaption(caption));

    if (process.exitStatus() == QProcess::CrashExit)
        return process.exitCode() != 0 ? process.exitCode() : 1;
    return process.exitCode();
}

} // namespace flintvale
