/*
 * Takes a file's stamp with stat on Unix, which supplies device, inode and nanosecond times.
 * Elsewhere it uses QFileInfo, where device and inode stay zero and times have millisecond
 * precision scaled to nanoseconds. WrittenSince compares a fresh stamp with an earlier one field
 * by field.
 */
#include "FileStamp.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace flintvale {

#ifdef Q_OS_UNIX

namespace {

qint64 nanoseconds(const timespec& time) {
    // 2 seconds and 500 nanoseconds give 2000000500.
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

FileStamp StampOf(const QString& path) {
    struct stat status {};
    // An empty path, a failing stat or anything other than a regular file, such as a directory,
    // yields the default stamp, whose exists is false.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0 ||
        !S_ISREG(status.st_mode))
        return {};
    return {true,
            quint64(status.st_dev),
            quint64(status.st_ino),
            qint64(status.st_size),
            nanoseconds(status.st_mtim),
            nanoseconds(status.st_ctim)};
}

#else

FileStamp StampOf(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return {};
    constexpr qint64 perMillisecond = 1'000'000;
    return {true,
            0,
            0,
            info.size(),
            info.lastModified().toMSecsSinceEpoch() * perMillisecond,
            info.metadataChangeTime().toMSecsSinceEpoch() * perMillisecond};
}

#endif

bool WrittenSince(const FileStamp& before, const QString& path) {
    const FileStamp now = StampOf(path);
    // A file missing now counts as not written, even if it existed before.
    return now.exists && now != before;
}

} // namespace flintvale
