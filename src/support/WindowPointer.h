#pragma once

namespace flintvale {

// The main window's mouse pointer. Its being the hourglass is the program's busy state:
// clearing and removing list entries are refused while it lasts.
class WindowPointer {
public:
    enum Value : int { Default = 0, Arrow = 1, Hourglass = 11, Custom = 99 };

    virtual ~WindowPointer() = default;

    virtual int pointer() const = 0;
    virtual void setPointer(int value) = 0;

    bool isBusy() const { return pointer() == Hourglass; }
};

} // namespace flintvale
