#pragma once

#include <QString>

namespace flintvale::test {

// Writes a small valid PDF file of the given number of pages, each showing text and its page
// number in a standard font. Returns false when the file could not be written.
bool WriteMinimalPdf(const QString& path, int pages, const QString& text = QStringLiteral("Page"));

} // namespace flintvale::test
