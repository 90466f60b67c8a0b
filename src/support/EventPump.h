#pragma once

#include <QElapsedTimer>

namespace flintvale {

// Lets window events run while work goes on. Everything that loops or waits on the window's
// thread (the conversion run, the tool runner, folder scans, deleting a file, scrambling) is
// given the same pump, so what may run meanwhile is decided here; tests give their own.
class EventPump {
public:
    static constexpr int SliceMilliseconds = 10;

    EventPump();
    virtual ~EventPump() = default;

    // Runs the events pending now.
    virtual void runPending() = 0;
    // Runs events as they come until some have run or the time has passed.
    virtual void waitFor(int milliseconds) = 0;

    // Called once per unit of long work: runs pending events only when a slice of time has
    // passed since it last did, so the window stays as responsive as pumping every unit would
    // make it while the work itself stays fast however many units there are.
    void letEventsRun();

private:
    QElapsedTimer m_sinceLastRun;
};

// The pump of the running application's event loop.
class QtEventPump : public EventPump {
public:
    void runPending() override;
    void waitFor(int milliseconds) override;
};

} // namespace flintvale
