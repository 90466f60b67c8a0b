/*
 * Runs each step or test of a routine inside a try block, so anything thrown is shown through the
 * dialogs with the routine's location and the step's label instead of ending the routine. A test
 * that threw gives back a fallback truth value chosen by the caller.
 */
#include "StepGuard.h"

#include "ApplicationError.h"

#include <exception>

namespace flintvale {

StepGuard::StepGuard(Dialogs& dialogs, QString location)
    : m_dialogs(dialogs)
    , m_location(std::move(location)) {}

void StepGuard::step(int label, const std::function<void()>& action) {
    guarded(
        label,
        [&] {
            action();
            return true;
        },
        true);
}

bool StepGuard::test(int label, const std::function<bool()>& condition) {
    return guarded(label, condition, true);
}

bool StepGuard::testToLeave(int label, const std::function<bool()>& condition) {
    return guarded(label, condition, false);
}

bool StepGuard::guarded(int label, const std::function<bool()>& condition, bool onFailure) {
    try {
        return condition();
    } catch (...) {
        ShowApplicationError(m_dialogs, DescribeCurrentException(), m_location, label);
        return onFailure;
    }
}

QString DescribeCurrentException() {
    try {
        // Rethrows the exception now being handled, so this works only when called from inside a
        // catch block. A std::exception message is read as UTF-8.
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown failure");
    }
}

} // namespace flintvale
