/*
 * Exercises FileLock on one lock file in a temporary folder. Separate FileLock objects on the same
 * path take turns, and a failed taker reads back the holder's note. A lock held by a process is
 * freed when that process is killed, and a lock file that cannot be made throws PlatformError.
 */
#include "platform/FileLock.h"
#include "platform/PlatformError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace flintvale;
using namespace flintvale::platform;

class FileLockTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString lockFile() const { return m_dir.filePath(QStringLiteral("joined.pdf.lock")); }

private slots:
    // Each holder opens the file for itself, as two windows do.
    void oneHolderAtATime() {
        // The first holder sits in std::optional so that reset can destroy it in the middle of the
        // test, showing that destruction alone frees the lock.
        std::optional<FileLock> first(std::in_place, lockFile());
        FileLock second(lockFile());
        QVERIFY(first->tryLock("first holder"));
        QVERIFY(!second.tryLock("second holder"));
        QCOMPARE(second.holderNote(), QByteArray("first holder"));
        QVERIFY(!second.isLocked());

        first->unlock();
        QVERIFY(second.tryLock("second holder"));
        // Once it has unlocked, a holder cannot take the lock back while another holds it, and it
        // then reads the other holder's note.
        QVERIFY(!first->tryLock());
        QCOMPARE(first->holderNote(), QByteArray("second holder"));

        second.unlock();
        QVERIFY(first->tryLock());
        first.reset();
        QVERIFY(second.tryLock());
        // Unlocking and destroying holders free the lock but leave the lock file itself on disk.
        QVERIFY(QFile::exists(lockFile()));
    }

    // A holder that is killed, with no chance to unlock, leaves the lock free.
    void endOfHoldingProcessReleases() {
        // The pipe makes the parent wait until the child has answered. The parent's own tryLock
        // therefore cannot run before the child holds the lock.
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The child holds the lock and pauses until it is killed; _exit keeps the forked copy from
        // running the test framework's exit path.
        if (child == 0) {
            FileLock lock(lockFile());
            const char answer = lock.tryLock("process in test") ? '1' : '0';
            [[maybe_unused]] const auto written = ::write(ready[1], &answer, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 0;
        QCOMPARE(::read(ready[0], &answer, 1), ssize_t(1));
        ::close(ready[0]);
        QCOMPARE(answer, '1');

        // While the child lives, a lock opened afresh in the parent fails and sees the child's
        // note.
        FileLock mine(lockFile());
        QVERIFY(!mine.tryLock());
        QCOMPARE(mine.holderNote(), QByteArray("process in test"));
        ::kill(child, SIGKILL);
        int status = 0;
        // waitpid makes sure the killed child has ended before the retry. The release therefore
        // comes from the process ending, not from any unlock.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(mine.tryLock());
    }

    void lockFileThatCannotBeMade() {
        // The folder named missing is never made, so the lock file cannot be created there.
        FileLock lock(m_dir.filePath(QStringLiteral("missing/joined.pdf.lock")));
        QVERIFY_THROWS_EXCEPTION(PlatformError, lock.tryLock());
        QVERIFY(!lock.isLocked());
    }
};

QTEST_GUILESS_MAIN(FileLockTest)
#include "test_filelock.moc"
