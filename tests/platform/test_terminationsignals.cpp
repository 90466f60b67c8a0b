/*
 * Checks that TerminationSignals turns SIGTERM, SIGINT and SIGHUP into its received signal,
 * through the event loop and in raising order. It also checks that destroying the object puts the
 * default handling back for all three.
 */
#include "platform/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>
#include <csignal>

using namespace flintvale::platform;

class TerminationSignalsTest : public QObject {
    Q_OBJECT

private slots:
    // Each signal reaches the event loop; with the object gone, the default handling is back.
    void signalsReachTheEventLoop() {
        {
            TerminationSignals signals_;
            QSignalSpy spy(&signals_, &TerminationSignals::received);
            for (int signal : {SIGTERM, SIGINT, SIGHUP})
                std::raise(signal);
            // QTRY_COMPARE keeps the event loop running until three emissions arrive, since they
            // reach the spy by way of the loop.
            QTRY_COMPARE(spy.size(), 3);
            QCOMPARE(spy[0][0].toInt(), SIGTERM);
            QCOMPARE(spy[1][0].toInt(), SIGINT);
            QCOMPARE(spy[2][0].toInt(), SIGHUP);
        }
        // This runs after the inner block has ended, so the TerminationSignals object is already
        // gone.
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction current = {};
            ::sigaction(signal, nullptr, &current);
            QVERIFY(current.sa_handler == SIG_DFL);
        }
    }
};

QTEST_GUILESS_MAIN(TerminationSignalsTest)
#include "test_terminationsignals.moc"
