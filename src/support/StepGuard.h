#pragma once

#include <QString>
#include <functional>

namespace flintvale {

class Dialogs;

// Runs the labelled steps of a guarded routine. A step that throws is reported with the
// routine's location and its own label, and the routine goes on with its next step; it never
// ends early.
class StepGuard {
public:
    StepGuard(Dialogs& dialogs, QString location);

    void step(int label, const std::function<void()>& action);

    // The test of a conditional whose body does work: a test that throws is reported and
    // counts as passed, so the body runs.
    bool test(int label, const std::function<bool()>& condition);

    // The test of a conditional whose body only leaves the routine: a test that throws is
    // reported and counts as failed, so the routine goes on after it.
    bool testToLeave(int label, const std::function<bool()>& condition);

    const QString& location() const { return m_location; }

private:
    bool guarded(int label, const std::function<bool()>& condition, bool onFailure);

    Dialogs& m_dialogs;
    QString m_location;
};

// The description of whatever a step threw.
QString DescribeCurrentException();

} // namespace flintvale
