/*
 * Builds a small PDF in memory and writes it to a file. PdfBuilder appends each numbered object
 * and notes the byte offset where it starts; finish then writes the cross-reference table from
 * those offsets, followed by the trailer that points at the catalog and at the table.
 */
#include "MinimalPdf.h"

#include <QByteArray>
#include <QFile>
#include <QVector>

namespace flintvale::test {

namespace {

// Text inside a PDF string literal: the delimiters and the escape character escaped.
QByteArray pdfString(const QString& text) {
    QByteArray bytes = text.toLatin1();
    // Backslashes are doubled first, so the ones added before parentheses are not doubled again:
    // "a(b" becomes "(a\(b)".
    bytes.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    return '(' + bytes + ')';
}

class PdfBuilder {
public:
    void object(int number, const QByteArray& body) {
        // Grows the table so object number N has slot N-1; any skipped slots stay 0.
        if (m_offsets.size() < number)
            m_offsets.resize(number);
        m_offsets[number - 1] = m_bytes.size();
        m_bytes += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    }

    QByteArray finish() {
        const qsizetype xref = m_bytes.size();
        m_bytes += "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n";
        // Object 0 is the free entry every table starts with, hence the size plus one above; each
        // entry is 20 bytes, ending in a space and a newline.
        m_bytes += "0000000000 65535 f \n";
        for (const qsizetype offset : m_offsets)
            m_bytes += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        m_bytes += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) +
                   " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return m_bytes;
    }

private:
    QByteArray m_bytes = "%PDF-1.4\n";
    QVector<qsizetype> m_offsets;
};

} // namespace

bool WriteMinimalPdf(const QString& path, int pages, const QString& text) {
    // Objects: 1 catalog, 2 page tree, 3 font, then a page and its content for each page.
    PdfBuilder pdf;
    QByteArray kids;
    for (int page = 0; page < pages; ++page)
        kids += QByteArray::number(4 + 2 * page) + " 0 R ";
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    // With 2 pages, Kids is "4 0 R 6 0 R" and the pages take objects 4 to 7; with 0 pages, Kids is
    // empty.
    pdf.object(2, "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " +
                      QByteArray::number(pages) + " >>");
    pdf.object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int page = 0; page < pages; ++page) {
        const int number = 4 + 2 * page;
        const QByteArray content = "BT /F1 24 Tf 72 720 Td " +
                                   pdfString(text + QLatin1Char(' ') + QString::number(page + 1)) +
                                   " Tj ET";
        pdf.object(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources "
                           "<< /Font << /F1 3 0 R >> >> /Contents " +
                               QByteArray::number(number + 1) + " 0 R >>");
        // The Length counts only the content bytes, not the newlines around them.
        pdf.object(number + 1, "<< /Length " + QByteArray::number(content.size()) +
                                   " >>\nstream\n" + content + "\nendstream");
    }
    QFile file(path);
    // Returns false if opening, writing or flushing fails.
    return file.open(QIODevice::WriteOnly) && file.write(pdf.finish()) >= 0 && file.flush();
}

} // namespace flintvale::test
