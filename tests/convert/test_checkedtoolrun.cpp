/*
 * Checks FailureReason, which turns the trimmed tail of a tool's error output into one short
 * reason. The rows show lines marked as errors, in any letter case, joined with spaces, a line
 * ending in a colon carrying the next line along, and other lines dropped. With no error mark the
 * last line alone is used, and an empty tail gives an empty reason.
 */
#include "convert/CheckedToolRun.h"

#include <QTest>

using namespace flintvale;

class CheckedToolRunTest : public QObject {
    Q_OBJECT

private slots:
    // Error output tails as the tools leave them, already trimmed and without empty lines.
    void failureReason_data() {
        QTest::addColumn<QStringList>("tail");
        QTest::addColumn<QString>("reason");
        QTest::newRow("pdftk, damaged input")
            << QStringList{"Error: Invalid PDF: PDF header signature not found.",
                           "Error: Failed to open input PDF file:", "/docs/a b.pdf",
                           "Errors encountered.  No output created.",
                           "Done.  Input errors, so no output created."}
            << "Error: Invalid PDF: PDF header signature not found. Error: Failed to open input "
               "PDF file: /docs/a b.pdf";
        QTest::newRow("pdftk, output not writable")
            << QStringList{"Error: Failed to open output file:", "/locked/joined.pdf",
                           "No output created.", "No output created."}
            << "Error: Failed to open output file: /locked/joined.pdf";
        // Both lines carry an error mark in different cases; the trailing colon only joins them.
        QTest::newRow("colon before another error line")
            << QStringList{"error: no file:", "ERROR: giving up"}
            << "error: no file: ERROR: giving up";
        QTest::newRow("no error marks: the last line")
            << QStringList{"reading /docs/a.pdf", "pdf2swf: '/docs/a.pdf' is damaged"}
            << "pdf2swf: '/docs/a.pdf' is damaged";
        QTest::newRow("nothing") << QStringList{} << QString();
    }
    void failureReason() {
        QFETCH(QStringList, tail);
        QFETCH(QString, reason);
        QCOMPARE(FailureReason(tail), reason);
    }
};

QTEST_GUILESS_MAIN(CheckedToolRunTest)
#include "test_checkedtoolrun.moc"
