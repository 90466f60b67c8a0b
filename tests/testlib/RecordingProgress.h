#pragma once

#include "convert/ProgressIndicator.h"

#include <QStringList>
#include <QVector>
#include <functional>

namespace flintvale::test {

// A progress bar that remembers every caption and value it was given.
class RecordingProgress : public ProgressIndicator {
public:
    QString caption = QStringLiteral("Progress Bar");
    double current = 0;
    QStringList texts;
    QVector<double> values;
    // Told each caption as it is set.
    std::function<void(const QString&)> onText;

    QString text() const override { return caption; }
    void setText(const QString& text) override {
        caption = text;
        texts.append(text);
        if (onText)
            onText(text);
    }
    double value() const override { return current; }
    void setValue(double value) override {
        current = value;
        values.append(value);
    }
};

} // namespace flintvale::test
