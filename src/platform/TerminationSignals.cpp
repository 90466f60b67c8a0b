/*
 * Routes termination signals through a self-pipe: the handler writes each signal's number as one
 * byte into a non-blocking pipe, and a socket notifier on the read end wakes the event loop, which
 * emits received for each byte. Handlers are installed only after the pipe exists. Default
 * handling is restored before the pipe closes.
 */
#include "TerminationSignals.h"

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace flintvale::platform {

#ifdef Q_OS_UNIX

namespace {

constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};
// The handler's only view of the pipe; -1 while no object owns it.
volatile std::sig_atomic_t writeEnd = -1;

// Only async-signal-safe calls here: the number goes through the pipe to the event loop.
void onSignal(int signal) {
    // write may change errno, which the interrupted code could be reading.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const auto written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent) {
    // On failure no handler is installed and m_pipe stays at -1, which the destructor checks.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    writeEnd = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : Handled)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (m_pipe[0] < 0)
        return;
    for (int signal : Handled)
        std::signal(signal, SIG_DFL);
    writeEnd = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void TerminationSignals::readPipe() {
    unsigned char byte = 0;
    // The read end never blocks, so the loop stops once the pipe is empty, emitting one signal per
    // byte even when several arrived together.
    while (::read(m_pipe[0], &byte, 1) == 1)
        emit received(byte);
}

#else

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent) {}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::readPipe() {}

#endif

} // namespace flintvale::platform
