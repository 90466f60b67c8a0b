#include "FileSystem.h"

#include "PlatformError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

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

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

char16_t foldedAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

// Qt's case-blind comparison, answered without it while the names differ in ASCII characters:
// most names of a large folder do.
int compareBlind(QStringView a, QStringView b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive);
        if (foldedAscii(x) != foldedAscii(y))
            return foldedAscii(x) < foldedAscii(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Listings come out in one order on every platform and file system: case-blind, ties in
// code-point order.
bool listedBefore(const QString& a, const QString& b) {
    const int blind = compareBlind(a, b);
    return blind != 0 ? blind < 0 : a.toUcs4() < b.toUcs4();
}

void sortNames(QStringList& names) {
    std::sort(names.begin(), names.end(), listedBefore);
}

void sortFiles(QList<ListedFile>& files) {
    std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
        return listedBefore(a.name, b.name);
    });
}

} // namespace

namespace {

// The case-folded code point at i of text, and where the next one starts.
char32_t foldedAt(QStringView text, qsizetype& i) {
    char32_t code = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        code = QChar::surrogateToUcs4(text[i], text[i + 1]);
        ++i;
    }
    ++i;
    return QChar::toCaseFolded(code);
}

} // namespace

Wildcard::Wildcard(const QString& pattern)
    : m_everything(pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) {
    for (qsizetype i = 0; i < pattern.size();)
        m_folded += foldedAt(pattern, i);
}

namespace {

// The text of a name as case-folded code points.
struct Utf16Text {
    QStringView text;
    qsizetype size() const { return text.size(); }
    char32_t folded(qsizetype& i) const { return foldedAt(text, i); }
};

struct AsciiText {
    QLatin1StringView text;
    qsizetype size() const { return text.size(); }
    char32_t folded(qsizetype& i) const { return foldedAscii(text[i++].unicode()); }
};

// Matched by case-folded code points, "*" by going back to the last star when the rest fails:
// linear for the usual one-star patterns, with no expression engine and nothing allocated per
// name of a large listing.
template <typename Text> bool matchFolded(const std::u32string& pattern, const Text& text) {
    qsizetype t = 0;
    size_t p = 0;
    size_t starP = std::u32string::npos;
    qsizetype starT = 0;
    while (t < text.size()) {
        qsizetype next = t;
        const char32_t c = text.folded(next);
        if (p < pattern.size() && pattern[p] == U'*') {
            starP = ++p;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == c)) {
            t = next;
            ++p;
        } else if (starP != std::u32string::npos) {
            text.folded(starT);
            t = starT;
            p = starP;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool Wildcard::matches(const QString& name) const {
    return m_everything || matchFolded(m_folded, Utf16Text{name});
}

bool Wildcard::matches(QLatin1StringView asciiName) const {
    return m_everything || matchFolded(m_folded, AsciiText{asciiName});
}

// Every narrow encoding carries ASCII, so most names need no round trip.
bool CanCarryInNarrowEncoding(const QString& name) {
    if (isAscii(name))
        return true;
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

bool IsFolder(const QString& path) {
    if (path.isEmpty() || !CanCarryInNarrowEncoding(path))
        return false;
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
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

namespace {

// The folder's name is encoded once: it carries when it decodes back to itself.
DIR* openListing(const QString& folder) {
    const QByteArray name = native(folder);
    if (folder.isEmpty() || folder.contains(QChar::ReplacementCharacter) ||
        QFile::decodeName(name) != folder)
        throwNotFound(folder);
    DIR* dir = ::opendir(name.constData());
    if (!dir)
        throw PlatformError::fromErrno(errno, folder);
    return dir;
}

// What an entry of a listing is, links followed: told by the listing itself where it can, so
// that most entries need no look at the file.
struct EntryType {
    enum Kind { Folder, Regular, Other } kind = Other;
    bool link = false;
};

EntryType::Kind kindOf(mode_t mode) {
    return S_ISDIR(mode)   ? EntryType::Folder
           : S_ISREG(mode) ? EntryType::Regular
                           : EntryType::Other;
}

EntryType typeOf(int dir, const dirent* entry) {
    switch (entry->d_type) {
    case DT_DIR:
        return {EntryType::Folder, false};
    case DT_REG:
        return {EntryType::Regular, false};
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return {EntryType::Other, false};
    }
    struct stat st {};
    bool link = entry->d_type == DT_LNK;
    if (!link) {
        if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return {EntryType::Other, false};
        link = S_ISLNK(st.st_mode);
        if (!link)
            return {kindOf(st.st_mode), false};
    }
    if (::fstatat(dir, entry->d_name, &st, 0) != 0)
        return {EntryType::Other, true};
    return {kindOf(st.st_mode), true};
}

bool isDots(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The attributes FileAttributes gives a regular file, or nothing when CanOpenForReading would
// refuse it. Opening asks the system with the effective ids whether it may read; the read-only
// bit is asked, as FileAttributes asks it, with the real ones. Where both are the same, one
// question answers both for the common readable and writable file.
std::optional<int> readableFileAttributes(int dir, const char* name, bool link, bool hidden) {
    static const bool sameIds = ::getuid() == ::geteuid() && ::getgid() == ::getegid();
    int attributes = Archive | (link ? ReparsePoint : 0) | (hidden ? Hidden : 0);
    if (sameIds && ::faccessat(dir, name, R_OK | W_OK, 0) == 0)
        return attributes;
    if (::faccessat(dir, name, R_OK, AT_EACCESS) != 0)
        return std::nullopt;
    if (::faccessat(dir, name, W_OK, 0) != 0 && errno != ENOENT)
        attributes |= ReadOnly;
    return attributes;
}

} // namespace

QStringList ListDirectory(const QString& folder, const QString& pattern, EntryKind kind) {
    DIR* dir = openListing(folder);
    const Wildcard wildcard(pattern);
    const bool folders = kind == EntryKind::Folders;
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        if (isDots(entry->d_name))
            continue;
        const bool isFolder = typeOf(::dirfd(dir), entry).kind == EntryType::Folder;
        if (isFolder != folders)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (wildcard.matches(name))
            names.append(name);
    }
    ::closedir(dir);
    sortNames(names);
    return names;
}

QList<ListedFile> ListReadableFiles(const QString& folder, const QString& pattern) {
    DIR* dir = openListing(folder);
    const Wildcard wildcard(pattern);
    QList<ListedFile> files;
    while (const dirent* entry = ::readdir(dir)) {
        if (isDots(entry->d_name))
            continue;
        // An ASCII name is matched as it stands and decoded only when it is kept. Any other is
        // decoded first: it carries back unchanged unless decoding replaced a byte.
        const QLatin1StringView bytes(entry->d_name);
        QString name;
        if (QtPrivate::isAscii(bytes)) {
            if (!wildcard.matches(bytes))
                continue;
        } else {
            name = QFile::decodeName(entry->d_name);
            if (!wildcard.matches(name) || name.contains(QChar::ReplacementCharacter))
                continue;
        }
        const EntryType type = typeOf(::dirfd(dir), entry);
        if (type.kind != EntryType::Regular)
            continue;
        const auto attributes =
            readableFileAttributes(::dirfd(dir), entry->d_name, type.link, entry->d_name[0] == '.');
        if (attributes)
            files.append({name.isNull() ? QString(bytes) : name, *attributes});
    }
    ::closedir(dir);
    sortFiles(files);
    return files;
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

bool IsFolder(const QString& path) {
    if (path.isEmpty() || inDeviceNamespace(path))
        return false;
    const DWORD attributes = ::GetFileAttributesW(native(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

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

QList<ListedFile> ListReadableFiles(const QString& folder, const QString& pattern) {
    const QString base = folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))
                             ? folder
                             : folder + QLatin1Char('\\');
    QList<ListedFile> files;
    for (const QString& name : ListDirectory(folder, pattern, EntryKind::Files)) {
        if (!CanOpenForReading(base + name))
            continue;
        try {
            files.append({name, FileAttributes(base + name)});
        } catch (const PlatformError&) {
        }
    }
    return files;
}

bool IsDriveRoot(const QString& path) {
    static const QRegularExpression root(QStringLiteral("^[A-Za-z]:\\\\?$"));
    return root.match(path).hasMatch();
}

#endif

} // namespace flintvale::platform
