#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace flintvale {

// Where a tool stands in its document, as our pdf2swf reports it after every finished page:
// "page 12 of 60".
struct PageProgress {
    int done = 0;
    int total = 0;

    friend bool operator==(const PageProgress&, const PageProgress&) = default;
};

// The progress a line of a tool's standard output reports, or nothing for any other line:
// exactly "page N of M" with 0 <= N <= M and M >= 1, a trailing carriage return allowed.
std::optional<PageProgress> ParsePageProgress(QByteArrayView line);

// The bar's value when the pages are done: start plus that fraction of the job's share.
double PageValue(const PageProgress& progress, double start, double share);

// "report.pdf — page 12 of 60", or without a name "page 12 of 60".
QString PageCaption(const QString& name, const PageProgress& progress);

} // namespace flintvale
