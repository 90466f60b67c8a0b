/*
 * Checks OneToOneFailed, the message after a partly failed one-to-one run: a heading, a sentence
 * on how many SWF files were made and where, then the failures named one per line. The rows vary
 * the count (none, one, many), whether an output folder was given, and how long the failure list
 * is.
 */
#include "convert/ConversionMessages.h"

#include <QTest>

using namespace flintvale;
using messages::Failure;

// Lets QVector<Failure> be a QTest data column.
Q_DECLARE_METATYPE(QVector<flintvale::messages::Failure>)

class ConversionMessagesTest : public QObject {
    Q_OBJECT

private slots:
    // A partly failed one-to-one run: what was made and where, then what failed.
    void oneToOneFailed_data() {
        QTest::addColumn<int>("converted");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QVector<Failure>>("failures");
        QTest::addColumn<QString>("message");

        const QVector<Failure> one{{"/in/b.pdf", "is damaged or is not a PDF file"}};
        // The folder is printed as given, with no separator added; an empty folder gives the
        // "beside their source files" wording.
        QTest::newRow("many made, in the folder as typed")
            << 24 << 29 << "/out/" << one
            << "Conversion failed.\r\r24 of 29 files were converted. Their SWF files are located "
               "in /out/\r\r/in/b.pdf: is damaged or is not a PDF file";
        QTest::newRow("many made, beside their sources")
            << 2 << 3 << QString() << one
            << "Conversion failed.\r\r2 of 3 files were converted. Their SWF files are located "
               "beside their source files.\r\r/in/b.pdf: is damaged or is not a PDF file";
        // Exactly one converted file takes the singular wording; a backslash path is kept
        // unchanged.
        QTest::newRow("one made, in the folder")
            << 1 << 2 << "C:\\Out" << one
            << "Conversion failed.\r\r1 of 2 files was converted. Its SWF file is located in "
               "C:\\Out\r\r/in/b.pdf: is damaged or is not a PDF file";
        QTest::newRow("one made, beside its source")
            << 1 << 2 << QString() << one
            << "Conversion failed.\r\r1 of 2 files was converted. Its SWF file is located "
               "beside its source file.\r\r/in/b.pdf: is damaged or is not a PDF file";
        // With nothing converted the count sentence becomes "No SWF file was created."; failures
        // are joined by single \r.
        QTest::newRow("none made")
            << 0 << 2 << "/out"
            << QVector<Failure>{{"/in/a.pdf", "is empty"}, {"/in/b.pdf", "is empty"}}
            << "Conversion failed.\r\rNo SWF file was created.\r\r/in/a.pdf: is empty\r/in/b.pdf: "
               "is empty";
        // Builds FailuresNamed + 2 failures; only the first FailuresNamed are named and the rest
        // are counted.
        QVector<Failure> many;
        QString named;
        for (int i = 1; i <= messages::FailuresNamed + 2; ++i) {
            many.append({QStringLiteral("/in/%1.pdf").arg(i), QStringLiteral("is empty")});
            if (i <= messages::FailuresNamed)
                named += QStringLiteral("\r/in/%1.pdf: is empty").arg(i);
        }
        // The folder sentence ends with \r and each named failure starts with one, leaving a blank
        // line; the remainder is summed up as "and 2 more".
        QTest::newRow("long list of failures is cut")
            << 3 << 15 << "/out" << many
            << "Conversion failed.\r\r3 of 15 files were converted. Their SWF files are located "
               "in /out\r" +
                   named + "\rand 2 more";
    }
    void oneToOneFailed() {
        QFETCH(int, converted);
        QFETCH(int, files);
        QFETCH(QString, folder);
        QFETCH(QVector<Failure>, failures);
        QFETCH(QString, message);
        QCOMPARE(messages::OneToOneFailed(converted, files, folder, failures), message);
    }
};

QTEST_GUILESS_MAIN(ConversionMessagesTest)
#include "test_conversionmessages.moc"
