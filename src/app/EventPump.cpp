/*
 * The timer started here decides when letEventsRun may pump events again.
 */
#include "EventPump.h"

#include <QCoreApplication>

namespace flintvale {

EventPump::EventPump() {
    m_sinceLastRun.start();
}

void EventPump::letEventsRun() {
    if (m_sinceLastRun.elapsed() < SliceMilliseconds)
        return;
    QCoreApplication::processEvents();
    m_sinceLastRun.restart();
}

} // namespace flintvale
