/*
 * The bar keeps the full value and its own caption alongside the bar's integer position. setValue
 * derives that position by clamping to 0–100 and rounding.
 */
#include "CaptionProgressBar.h"

#include <cmath>

namespace flintvale {

CaptionProgressBar::CaptionProgressBar(QWidget* parent)
    : QProgressBar(parent) {
    setRange(0, 100);
    QProgressBar::setValue(0);
    setAlignment(Qt::AlignCenter);
    setTextVisible(true);
}

void CaptionProgressBar::setText(const QString& text) {
    m_caption = text;
    update();
}

void CaptionProgressBar::setValue(double value) {
    m_value = value;
    // NaN or infinity draws as 0. For example, 42.6 draws 43, -5 draws 0 and 250 draws 100, while
    // value() still returns what was given.
    const double shown = std::isfinite(value) ? std::clamp(value, 0.0, 100.0) : 0.0;
    QProgressBar::setValue(static_cast<int>(std::lround(shown)));
}

} // namespace flintvale
