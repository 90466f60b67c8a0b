#pragma once

#include "convert/ProgressIndicator.h"

#include <QProgressBar>

namespace flintvale {

// A progress bar that shows a caption of its own and takes any value; what it draws is the
// value held to its range.
class CaptionProgressBar : public QProgressBar, public ProgressIndicator {
    Q_OBJECT

public:
    explicit CaptionProgressBar(QWidget* parent = nullptr);

    QString text() const override { return m_caption; }
    void setText(const QString& text) override;
    double value() const override { return m_value; }
    void setValue(double value) override;

private:
    QString m_caption = QStringLiteral("Progress Bar");
    double m_value = 0;
};

} // namespace flintvale
