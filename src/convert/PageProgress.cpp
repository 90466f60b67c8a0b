/*
 * Reads strict "page N of M" lines from a tool's output and turns them into a bar value and a
 * caption. ParsePageProgress works through the line word by word, and each take function shortens
 * the view only when it succeeds.
 */
#include "PageProgress.h"

namespace flintvale {

namespace {

// A count of at most nine digits at the front of text, which it then drops.
std::optional<int> takeCount(QByteArrayView& text) {
    // At most nine digits keep value below 10^9, within int.
    qsizetype digits = 0;
    int value = 0;
    while (digits < text.size() && digits < 9 && text[digits] >= '0' && text[digits] <= '9')
        value = value * 10 + (text[digits++] - '0');
    // A tenth digit makes the count fail instead of splitting it, so "1234567890" gives nothing.
    if (digits == 0 || (digits < text.size() && text[digits] >= '0' && text[digits] <= '9'))
        return std::nullopt;
    text = text.sliced(digits);
    return value;
}

bool takeWord(QByteArrayView& text, QByteArrayView word) {
    if (!text.startsWith(word))
        return false;
    text = text.sliced(word.size());
    return true;
}

} // namespace

std::optional<PageProgress> ParsePageProgress(QByteArrayView line) {
    if (line.endsWith('\r'))
        line.chop(1);
    if (!takeWord(line, "page "))
        return std::nullopt;
    const auto done = takeCount(line);
    if (!done || !takeWord(line, " of "))
        return std::nullopt;
    const auto total = takeCount(line);
    // A trailing "x" in "page 1 of 2x" is refused because the line is not empty. "page 3 of 2" is
    // refused because done > total. A total of 0 is refused, so PageValue never divides by zero.
    if (!total || !line.isEmpty() || *total < 1 || *done > *total)
        return std::nullopt;
    return PageProgress{*done, *total};
}

double PageValue(const PageProgress& progress, double start, double share) {
    // share * done is computed in double first, so there is no integer division. Page 3 of 4 with
    // start 20 and share 40 gives 20 + 120 / 4 = 50.
    return start + share * progress.done / progress.total;
}

QString PageCaption(const QString& name, const PageProgress& progress) {
    QString caption;
    caption.reserve(name.size() + 32);
    if (!name.isEmpty())
        caption.append(name).append(QStringLiteral(" \u2014 "));
    return caption.append(QLatin1String("page "))
        .append(QString::number(progress.done))
        .append(QLatin1String(" of "))
        .append(QString::number(progress.total));
}

} // namespace flintvale
