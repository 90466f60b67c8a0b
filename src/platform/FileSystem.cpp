#include "FileSystem.h"

#include "PlatformError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace flintvale::platform {

namespace {

[[noreturn]] void throwNotFound(const QString& path) {
    throw PlatformError(PlatformError::PathNotFound,
                        QStringLiteral("Path not found: %1").arg(path));
}

// Listings come out in one order on every platform and file system: case-blind, ties in
// code-point order.
void sortNames(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int blind = a.compare(b, Qt::CaseInsensitive);
        return blind != 0 ? blind < 0 : a.toUcs4() < b.toUcs4();
    });
}

} // namespace

Wildcard::Wildcard(const QString& pattern)
    : m_everything(pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) {
    if (m_everything)
        return;
    QString expression;
    expression.reserve(pattern.size() * 2);
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    m_expression = QRegularExpression(QRegularExpression::anchoredPattern(expression),
                                      QRegularExpression::CaseInsensitiveOption |
                                          QRegularExpression::DotMatchesEverythingOption);
}

bool Wildcard::matches(const QString& name) const {
    return m_everything || m_expression.match(name).hasMatch();
}

bool CanCarryInNarrowEncoding(const QString& name) {
    if (name.contains(QChar::ReplacementCharacter))
        return false;
    return QFile::decodeName(QFile::encodeName(name)) == name;
}

#ifndef Q_OS_WIN

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

QString nameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QDateTime FileDateTime(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || !CanCarryInNarrowEncoding(path))
        throwNotFound(path);
    if (::stat(native(path).constData(), &st) != 0)
        throw PlatformError::fromErrno(errno, path);
    return QDateTime::fromSecsSinceEpoch(st.st_mtime);
}

int FileAttributes(const QString& path) {
    if (path.isEmpty() || !CanCarryInNarrowEncoding(path))
        throwNotFound(path);
    const QByteArray bytes = native(path);
    struct stat link {};
    if (::lstat(bytes.constData(), &link) != 0)
        throw PlatformError::fromErrno(errno, path);
    int attributes = 0;
    struct stat target = link;
    if (S_ISLNK(link.st_mode)) {
        attributes |= ReparsePoint;
        if (::stat(bytes.constData(), &target) != 0)
            target = link;
    }
    if (S_ISDIR(target.st_mode))
        attributes |= Directory;
    else
        attributes |= Archive;
    if (::access(bytes.constData(), W_OK) != 0 && errno != ENOENT)
        attributes |= ReadOnly;
    if (nameOf(path).startsWith(QLatin1Char('.')) && path != QLatin1String("/"))
        attributes |= Hidden;
    return attributes;
}

void RemoveFile(const QString& path) {
    if (path.isEmpty() || !CanCarryInNarrowEncoding(path))
        throwNotFound(path);
    if (::unlink(native(path).constData()) != 0)
        throw PlatformError::fromErrno(errno, path);
}

// The folder's permissions decide whether a name may be removed, so no mode is touched; unlink
// removes a link itself, never its target.
void ForceRemoveFile(const QString& path) {
    RemoveFile(path);
}

bool IsRegularFile(const QString& path) {
    if (path.isEmpty() || !CanCarryInNarrowEncoding(path))
        return false;
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsSpecialFile(const QString& path) {
    if (path.isEmpty() || !CanCarryInNarrowEncoding(path))
        return false;
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

// The type is looked at before the open, and again through the open descriptor in case the
// name was replaced in between; O_NONBLOCK keeps even that case from waiting.
bool CanOpenForReading(const QString& path) {
    if (!IsRegularFile(path))
        return false;
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

QStringList ListDirectory(const QString& folder, const QString& pattern, EntryKind kind) {
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (folder.isEmpty() || !CanCarryInNarrowEncoding(folder))
        throwNotFound(folder);
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir)
        throw PlatformError::fromErrno(errno, folder);
    const Wildcard wildcard(pattern);
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if (!wildcard.matches(name))
            continue;
        struct stat st {};
        const bool isFolder =
            ::stat(native(base + name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
        if (isFolder == (kind == EntryKind::Folders))
            names.append(name);
    }
    ::closedir(dir);
    sortNames(names);
    return names;
}

bool IsDriveRoot(const QString& path) {
    return path == QLatin1String("/");
}

#else

namespace {

std::wstring native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

[[noreturn]] void throwLastError(const QString& path) {
    switch (::GetLastError()) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        throw PlatformError(PlatformError::PermissionDenied,
                            QStringLiteral("Permission denied: %1").arg(path));
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        throwNotFound(path);
    default:
        throw PlatformError(PlatformError::PathFileAccessError,
                            QStringLiteral("Path/File access error: %1").arg(path));
    }
}

} // namespace

QDateTime FileDateTime(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throwNotFound(path);
    return info.lastModified();
}

int FileAttributes(const QString& path) {
    const DWORD attributes = ::GetFileAttributesW(native(path).c_str());
    if (path.isEmpty() || attributes == INVALID_FILE_ATTRIBUTES)
        throwLastError(path);
    return static_cast<int>(attributes & 0xFFFF);
}

void RemoveFile(const QString& path) {
    if (!::DeleteFileW(native(path).c_str()))
        throwLastError(path);
}

void ForceRemoveFile(const QString& path) {
    ::SetFileAttributesW(native(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveFile(path);
}

namespace {

bool inDeviceNamespace(const QString& path) {
    return path.startsWith(QLatin1String("\\\\.\\")) || path.startsWith(QLatin1String("//./"));
}

} // namespace

bool IsRegularFile(const QString& path) {
    if (path.isEmpty() || inDeviceNamespace(path))
        return false;
    const DWORD attributes = ::GetFileAttributesW(native(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool IsSpecialFile(const QString& path) {
    if (path.isEmpty())
        return false;
    if (inDeviceNamespace(path))
        return true;
    const DWORD attributes = ::GetFileAttributesW(native(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0;
}

bool CanOpenForReading(const QString& path) {
    if (!IsRegularFile(path))
        return false;
    const HANDLE handle =
        ::CreateFileW(native(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool disk = ::GetFileType(handle) == FILE_TYPE_DISK;
    ::CloseHandle(handle);
    return disk;
}

QStringList ListDirectory(const QString& folder, const QString& pattern, EntryKind kind) {
    if (!QFileInfo(folder).isDir())
        throwNotFound(folder);
    const auto filters = (kind == EntryKind::Folders ? QDir::Dirs : QDir::Files) | QDir::Hidden |
                         QDir::System | QDir::NoDotAndDotDot;
    const Wildcard wildcard(pattern);
    QStringList names;
    QDirIterator it(folder, filters);
    while (it.hasNext()) {
        it.next();
        if (wildcard.matches(it.fileName()))
            names.append(it.fileName());
    }
    sortNames(names);
    return names;
}

bool IsDriveRoot(const QString& path) {
    static const QRegularExpression root(QStringLiteral("^[A-Za-z]:\\\\?$"));
    return root.match(path).hasMatch();
}

#endif

} // namespace flintvale::platform
