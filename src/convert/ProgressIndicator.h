#pragma once

#include <QString>

namespace flintvale {

// What a long job needs of a progress bar: a caption and a value. The value's range is 0 to
// 100, but larger values must be accepted.
class ProgressIndicator {
public:
    virtual ~ProgressIndicator() = default;

    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual double value() const = 0;
    virtual void setValue(double value) = 0;
};

} // namespace flintvale
