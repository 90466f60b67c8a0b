#include "EventPump.h"

#include <QCoreApplication>
#include <QTimer>

namespace flintvale {

EventPump::EventPump() {
    m_sinceLastRun.start();
}

void EventPump::letEventsRun() {
    if (m_sinceLastRun.elapsed() < SliceMilliseconds)
        return;
    runPending();
    m_sinceLastRun.restart();
}

void QtEventPump::runPending() {
    QCoreApplication::processEvents();
}

// The timer's own event ends the wait when nothing else comes first.
void QtEventPump::waitFor(int milliseconds) {
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(milliseconds);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace flintvale
