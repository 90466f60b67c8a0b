/*
 * Tests how Pdf2SwfFailure turns a pdf2swf result into the reason the window shows. The result is
 * the exit code, whether the tool crashed, and its last error lines; the tool's path and the
 * output path are also passed in. Statuses 3 to 10 each give a fixed phrase whatever the tool
 * wrote, and status 9 names only the output's folder. Status 2 keeps the tool's own account,
 * without the "pdf2swf: " prefix and without the advice after the semicolon. A crash outranks the
 * code, 0 means no SWF was written, -2 names the program that could not start, and anything else
 * gets the plain wording.
 */
#include "convert/Pdf2SwfFailure.h"

#include <QTest>

using namespace flintvale;

class Pdf2SwfFailureTest : public QObject {
    Q_OBJECT

private slots:
    // Each kind of failure the tool states by its exit status, in the window's words: no
    // switch of the tool, no second copy of the path, no tool name, whatever the tool wrote.
    void wording_data() {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<QStringList>("errorTail");
        QTest::addColumn<QString>("reason");

        // Wraps one line of the tool's error output as a one-item tail.
        const auto line = [](const char* text) {
            return QStringList{QString::fromUtf8(text)};
        };
        QTest::newRow("input missing")
            << 3 << false << line("pdf2swf: cannot open '/in/a.pdf': No such file or directory")
            << "does not exist";
        QTest::newRow("input unreadable")
            << 4 << false << line("pdf2swf: cannot open '/in/a.pdf': Permission denied")
            << "could not be read";
        QTest::newRow("input not a regular file")
            << 5 << false << line("pdf2swf: '/in/a.pdf' is not a regular file")
            << "is not a regular file";
        QTest::newRow("input empty")
            << 6 << false << line("pdf2swf: '/in/a.pdf' is empty, not a PDF file") << "is empty";
        QTest::newRow("input damaged")
            << 7 << false << line("pdf2swf: '/in/a.pdf' is damaged or not a PDF file")
            << "is damaged or is not a PDF file";
        // Same status, different text, same reason: the wording follows the status, not what the
        // tool said.
        QTest::newRow("input damaged further in")
            << 7 << false << line("pdf2swf: '/in/a.pdf' is damaged: cannot read page 3")
            << "is damaged or is not a PDF file";
        QTest::newRow("input encrypted")
            << 8 << false << line("pdf2swf: '/in/a.pdf' is encrypted: give its password with -P")
            << "is protected by a password";
        // Only "/out" is named, the folder of "/out/a.swf" passed below, not the file itself.
        QTest::newRow("output not writable")
            << 9 << false
            << line("pdf2swf: cannot create the output file beside '/out/a.swf': Permission "
                    "denied")
            << "could not be saved as a SWF file in /out";
        QTest::newRow("output is the input")
            << 10 << false << line("pdf2swf: the output '/in/a.swf' is the input PDF itself")
            << "would be overwritten by its own SWF file";
        // The "poppler: a note" line is ignored. Of the other line, the text after "; " is
        // dropped.
        QTest::newRow("another failure: the tool's account, without its advice")
            << 2 << false
            << QStringList{"pdf2swf: poppler: a note",
                           "pdf2swf: the movie needs more than 65535 shapes and bitmaps; convert "
                           "fewer pages at once with -p"}
            << "could not be converted: the movie needs more than 65535 shapes and bitmaps";
        // Status 1 with a line that is not the tool's account falls back to the plain wording.
        QTest::newRow("another failure, in no words of the tool")
            << 1 << false << QStringList{"  -h, --help               print this help"}
            << "could not be converted";
        QTest::newRow("a status the tool does not list")
            << 77 << false << QStringList{} << "could not be converted";
        // Code 9 would otherwise mean "could not be saved"; the crashed flag overrides it.
        QTest::newRow("ended by a signal, whatever its code")
            << 9 << true << QStringList{} << "could not be converted: the conversion broke off";
        QTest::newRow("exit 0 without a movie")
            << 0 << false << QStringList{} << "could not be converted: no SWF file was written";
        // The reason names the program path passed as the second argument.
        QTest::newRow("not started") << -2 << false << QStringList{}
                                     << "could not be converted: /app/pdf2swf could not be started";
    }
    void wording() {
        QFETCH(int, exitCode);
        QFETCH(bool, crashed);
        QFETCH(QStringList, errorTail);
        QFETCH(QString, reason);
        // The first argument gathers exit code, crash flag and error tail; the program and output
        // paths follow.
        QCOMPARE(Pdf2SwfFailure({exitCode, crashed, errorTail}, QStringLiteral("/app/pdf2swf"),
                                QStringLiteral("/out/a.swf")),
                 reason);
    }
};

QTEST_GUILESS_MAIN(Pdf2SwfFailureTest)
#include "test_pdf2swffailure.moc"
