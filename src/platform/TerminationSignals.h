#pragma once

#include <QObject>

class QSocketNotifier;

namespace flintvale::platform {

// Turns the signals that ask the program to end (SIGTERM, SIGINT, SIGHUP: a logout, Ctrl+C, a
// kill) into a Qt signal delivered by the event loop, where stopping a tool and quitting are
// safe. Only one may exist at a time; the default handling returns with its end.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signal);

private:
    void readPipe();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace flintvale::platform
