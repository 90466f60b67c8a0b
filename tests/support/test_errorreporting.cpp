/*
 * Tests how an error message is built and shown. ComposeApplicationError joins a description, the
 * ClearList text and a line label into one text. ShowApplicationError shows that text through a
 * Dialogs object. StepGuard runs labelled steps, catches whatever each one throws and reports it
 * under that step's label. ScriptedDialogs records every box, so each test reads back titles,
 * icons and texts instead of showing windows.
 */
#include "platform/PlatformError.h"
#include "support/ApplicationError.h"
#include "support/StepGuard.h"
#include "testlib/ScriptedDialogs.h"

#include <QTest>

using namespace flintvale;
using flintvale::test::ScriptedDialogs;

namespace {

// The ClearList text ends in a space so that "at line" follows it directly in the composed
// message.
const QString ClearList = QStringLiteral("in Brackmoor2021/08/31.Form1.PushButton6_Click ");

} // namespace

class ErrorReportingTest : public QObject {
    Q_OBJECT

private slots:
    void composition_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("label");
        QTest::addColumn<QString>("expected");
        // The message is the description, CR LF, the ClearList text, "at line" with the label, two
        // bare CRs, then the support sentence ending in SupportAddress.
        QTest::newRow("ordinary")
            << "Path not found" << 100
            << "Path not found\r\nin Brackmoor2021/08/31.Form1.PushButton6_Click "
               "at line 100\r\rPlease email screenshot of this message to " +
                   SupportAddress;
        // With an empty description, the message starts straight with CR LF.
        QTest::newRow("empty description") << "" << 334
                                           << "\r\nin Brackmoor2021/08/31.Form1.PushButton6_Click "
                                              "at line 334\r\rPlease email screenshot of this "
                                              "message to " +
                                                  SupportAddress;
    }
    void composition() {
        QFETCH(QString, description);
        QFETCH(int, label);
        QFETCH(QString, expected);
        QCOMPARE(ComposeApplicationError(description, ClearList, label), expected);
    }

    void messageBoxStyle() {
        ScriptedDialogs dialogs;
        ShowApplicationError(dialogs, QStringLiteral("x"), ClearList, 100);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Application Error"));
        // The box is titled Application Error and uses the exclamation icon.
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Exclamation);
    }

    // Each failing step gives its own box with its own label; the routine never ends early.
    void failingStepsAreReportedAndSkipped() {
        ScriptedDialogs dialogs;
        StepGuard guard(dialogs, ClearList);
        QStringList ran;
        guard.step(100, [&] { ran << "100"; });
        // The PlatformError's description becomes the first line of the box for label 102.
        guard.step(102, [&] { throw PlatformError(76, QStringLiteral("Path not found: /x")); });
        guard.step(104, [&] { ran << "104"; });
        // A std::runtime_error is caught too, and its what() text starts the box.
        guard.step(333, [&] { throw std::runtime_error("disk full"); });
        for (int i = 0; i < 3; ++i)
            guard.step(106, [&] {
                ran << QStringLiteral("106-%1").arg(i);
                // Even a thrown int is caught. Each of the three calls gives its own box under
                // label 106, after its work was recorded.
                throw 42;
            });
        guard.step(108, [&] { ran << "108"; });

        // Steps after each throw still run, and work a step did before throwing stays done.
        QCOMPARE(ran, (QStringList{"100", "104", "106-0", "106-1", "106-2", "108"}));
        const QStringList boxes = dialogs.messages();
        // Five boxes result: one for 102, one for 333, and three for 106.
        QCOMPARE(boxes.size(), 5);
        QVERIFY(boxes[0].startsWith(QLatin1String("Path not found: /x\r\n")));
        QVERIFY(boxes[0].contains(ClearList + QStringLiteral("at line 102\r\r")));
        QVERIFY(boxes[1].startsWith(QLatin1String("disk full\r\n")));
        QVERIFY(boxes[1].contains(QLatin1String("at line 333")));
        for (int i = 2; i < 5; ++i)
            QVERIFY(boxes[i].contains(QLatin1String("at line 106")));
    }

    void failingTests() {
        ScriptedDialogs dialogs;
        StepGuard guard(dialogs, ClearList);
        const auto throws = []() -> bool {
            throw std::runtime_error("unreadable");
        };
        // A body that does work runs after its test failed...
        QVERIFY(guard.test(100, throws));
        // ...while a body that only leaves is passed over, and the routine goes on.
        QVERIFY(!guard.testToLeave(104, throws));
        // When the body returns without throwing, its answer comes back unchanged and no box is
        // shown. Only labels 100 and 104 are reported.
        QVERIFY(guard.test(106, [] { return true; }));
        QVERIFY(!guard.testToLeave(108, [] { return false; }));
        QCOMPARE(dialogs.messages().size(), 2);
        QVERIFY(dialogs.messages()[0].contains(QLatin1String("at line 100")));
        QVERIFY(dialogs.messages()[1].contains(QLatin1String("at line 104")));
    }
};

QTEST_GUILESS_MAIN(ErrorReportingTest)
#include "test_errorreporting.moc"
