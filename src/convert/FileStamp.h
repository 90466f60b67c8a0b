#pragma once

#include <QString>

namespace flintvale {

// Enough of a file's identity and state to tell whether anything wrote it between two looks:
// which file the path names, its size, and its modification and status-change times as finely
// as the file system keeps them.
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;  // nanoseconds

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the regular file at path; a path naming nothing, or no regular file, does not
// exist.
FileStamp StampOf(const QString& path);

// Whether the file at path was written after before was taken: it is there now, and it was
// not before or is no longer the same.
bool WrittenSince(const FileStamp& before, const QString& path);

} // namespace flintvale
