/*
 * Implements FileLock with flock on a descriptor outside Windows and LockFileEx on one byte of a
 * handle on Windows. tryLock opens or creates the lock file, tries the exclusive lock without
 * waiting, and on success empties the file and writes its own note at offset 0. On failure it
 * keeps up to NoteLimit bytes of the holder's note and closes the file, so each later attempt
 * reopens it. unlock and the destructor release any lock held and close the file.
 */
#include "FileLock.h"

#include "PlatformError.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace flintvale::platform {

namespace {

// Notes are a line or two; anything longer is not ours.
constexpr qint64 NoteLimit = 256;

} // namespace

FileLock::FileLock(QString path)
    : m_path(std::move(path)) {}

FileLock::~FileLock() {
    unlock();
}

#ifndef Q_OS_WIN

// O_CLOEXEC keeps the tools a holder starts from inheriting the lock and holding it on after
// the holder has ended.
bool FileLock::tryLock(const QByteArray& note) {
    if (m_locked)
        return true;
    // Cleared first, so a successful or throwing attempt never reports a note from an earlier
    // failure.
    m_holderNote.clear();
    if (m_descriptor < 0) {
        m_descriptor = ::open(QFile::encodeName(m_path).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
        if (m_descriptor < 0)
            throw PlatformError::fromErrno(errno, m_path);
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting.
    if (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK) {
            // Closed before throwing, so the next tryLock opens the file again.
            close();
            throw PlatformError::fromErrno(error, m_path);
        }
        char buffer[NoteLimit];
        // Reads from offset 0 whatever the descriptor's position; a note longer than NoteLimit
        // comes back cut short.
        const auto got = ::pread(m_descriptor, buffer, sizeof buffer, 0);
        if (got > 0)
            m_holderNote = QByteArray(buffer, got);
        close();
        return false;
    }
    m_locked = true;
    // Truncating first means a shorter note leaves no tail of an earlier holder's note; a failed
    // write still leaves the lock held.
    if (::ftruncate(m_descriptor, 0) == 0 && !note.isEmpty()) {
        [[maybe_unused]] const auto written =
            ::pwrite(m_descriptor, note.constData(), size_t(note.size()), 0);
    }
    return true;
}

void FileLock::unlock() {
    if (m_locked)
        ::flock(m_descriptor, LOCK_UN);
    m_locked = false;
    close();
}

void FileLock::close() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

#else

namespace {

// The locked byte lies far beyond the note, so that others can still read the note.
OVERLAPPED lockedRange() {
    OVERLAPPED range{};
    range.OffsetHigh = 0x40000000;
    return range;
}

} // namespace

bool FileLock::tryLock(const QByteArray& note) {
    if (m_locked)
        return true;
    m_holderNote.clear();
    if (!m_handle) {
        const HANDLE handle = ::CreateFileW(QDir::toNativeSeparators(m_path).toStdWString().c_str(),
                                            GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            throw PlatformError(PlatformError::PathFileAccessError,
                                QStringLiteral("Path/File access error: %1").arg(m_path));
        m_handle = handle;
    }
    OVERLAPPED range = lockedRange();
    // Locks one byte at the far offset, exclusively, and fails at once instead of waiting when
    // another holder has it.
    if (!::LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                      &range)) {
        char buffer[NoteLimit];
        DWORD got = 0;
        OVERLAPPED start{};
        // The zeroed OVERLAPPED reads from offset 0, whatever the file pointer.
        if (::ReadFile(m_handle, buffer, sizeof buffer, &got, &start) && got > 0)
            m_holderNote = QByteArray(buffer, qsizetype(got));
        close();
        return false;
    }
    m_locked = true;
    LARGE_INTEGER zero{};
    DWORD written = 0;
    OVERLAPPED start{};
    // Moving to the start and setting the end there empties the file before the note is written.
    if (::SetFilePointerEx(m_handle, zero, nullptr, FILE_BEGIN) && ::SetEndOfFile(m_handle) &&
        !note.isEmpty())
        ::WriteFile(m_handle, note.constData(), DWORD(note.size()), &written, &start);
    return true;
}

void FileLock::unlock() {
    if (m_locked) {
        // Releases the same one-byte range that tryLock locked.
        OVERLAPPED range = lockedRange();
        ::UnlockFileEx(m_handle, 0, 1, 0, &range);
    }
    m_locked = false;
    close();
}

void FileLock::close() {
    if (m_handle)
        ::CloseHandle(m_handle);
    m_handle = nullptr;
}

#endif

} // namespace flintvale::platform
