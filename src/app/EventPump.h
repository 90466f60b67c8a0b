#pragma once

#include <QElapsedTimer>

namespace flintvale {

// Lets pending window events run from inside long work. Called once per unit of work, it hands
// control to the event loop only when a slice of time has passed since it last did, so the
// window stays as responsive as pumping every unit would make it while the work itself stays
// fast however many units there are.
class EventPump {
public:
    static constexpr int SliceMilliseconds = 10;

    EventPump();

    void letEventsRun();

private:
    QElapsedTimer m_sinceLastRun;
};

} // namespace flintvale
