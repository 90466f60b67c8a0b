#pragma once

namespace flintvale {

// The main window's mouse pointer, and the program's busy state: clearing and removing list
// entries are refused while it lasts, and the pointer shows the hourglass. Busy handlers can
// run inside one another (each lets events run), so they are counted: the state ends, and the
// pointer returns to the default, only when the outermost one ends.
class WindowPointer {
public:
    enum Value : int { Default = 0, Arrow = 1, Hourglass = 11, Custom = 99 };

    virtual ~WindowPointer() = default;

    virtual int pointer() const = 0;
    virtual void setPointer(int value) = 0;

    void beginBusy() {
        ++m_busyHandlers;
        setPointer(Hourglass);
    }
    void endBusy() {
        if (m_busyHandlers > 0 && --m_busyHandlers == 0)
            setPointer(Default);
    }
    bool isBusy() const { return m_busyHandlers > 0 || pointer() == Hourglass; }

private:
    int m_busyHandlers = 0;
};

} // namespace flintvale
