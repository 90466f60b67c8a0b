#pragma once

#include "platform/FileLock.h"

#include <QString>

namespace flintvale {

// What a many-to-one run holds from the moment it deletes the joined file to the end of its
// conversion, so that two windows never write or read one joined file at the same time: a
// lock on a file beside it, named after it with ".lock". A second run does not wait; it ends
// at once, naming the run that holds the file.
class JoinedFileLock {
public:
    explicit JoinedFileLock(const QString& joined);

    // Empty when this run now holds the joined file; otherwise the message the run ends with:
    // which run holds it, or why it could not be locked.
    QString take();
    void release() { m_lock.unlock(); }

    // The message of a run that finds the joined file held; holder is what the holding run
    // wrote, possibly nothing.
    static QString InUse(const QString& joined, const QString& holder);

private:
    QString m_joined;
    platform::FileLock m_lock;
};

} // namespace flintvale
