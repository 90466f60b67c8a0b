#include "PageProgress.h"

namespace flintvale {

namespace {

// A count of at most nine digits at the front of text, which it then drops.
std::optional<int> takeCount(QByteArrayView& text) {
    qsizetype digits = 0;
    int value = 0;
    while (digits < text.size() && digits < 9 && text[digits] >= '0' && text[digits] <= '9')
        value = value * 10 + (text[digits++] - '0');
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
    if (!total || !line.isEmpty() || *total < 1 || *done > *total)
        return std::nullopt;
    return PageProgress{*done, *total};
}

double PageValue(const PageProgress& progress, double start, double share) {
    return start + share * progress.done / progress.total;
}

QString PageCaption(const QString& name, const PageProgress& progress) {
    if (name.isEmpty())
        return QStringLiteral("page %1 of %2").arg(progress.done).arg(progress.total);
    return QStringLiteral("%1 \u2014 page %2 of %3")
        .arg(name)
        .arg(progress.done)
        .arg(progress.total);
}

} // namespace flintvale
