#pragma once

#include <QByteArray>
#include <QString>

namespace flintvale::platform {

// An exclusive lock on a lock file, shared by every process that locks the same file. It is
// released by unlock(), by the destructor, and by the system when the holding process ends in
// any way. The lock file itself is left in place: removing it could let two holders lock two
// different files under one name.
class FileLock {
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock without waiting and writes note into the lock file for others to read.
    // False while another holder has it; holderNote() then tells what that holder wrote.
    // Throws PlatformError when the lock file can be neither opened nor made.
    bool tryLock(const QByteArray& note = {});
    void unlock();
    bool isLocked() const { return m_locked; }

    // The note of the holder that made the last tryLock fail; empty when it left none.
    const QByteArray& holderNote() const { return m_holderNote; }

private:
    void close();

    QString m_path;
#ifdef Q_OS_WIN
    void* m_handle = nullptr;
#else
    int m_descriptor = -1;
#endif
    bool m_locked = false;
    QByteArray m_holderNote;
};

} // namespace flintvale::platform
