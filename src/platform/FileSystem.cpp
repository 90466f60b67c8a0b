#include "FileSystem.h"

#include "PlatformError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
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

bool isDots(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A folder's entries, "." and ".." left out: each name (followed by a NUL) with the file type
// the listing gave it.
struct Entries {
    struct Entry {
        size_t name;
        unsigned char type;
    };
    std::string names;
    std::vector<Entry> entries;
};

// A folder open for listing. Its entries are read at most once per scan: the files of a folder
// are listed just after its sub-folders were gathered, so the reading of the gathering is kept
// and used again while the folder has not changed since. A change of the folder's entries
// changes its modification and change times; the times are trusted only when they are older
// than the reading by more than the coarsest time stamps of file systems (two seconds), so that
// a change made just after the reading cannot carry the same time stamp.
class Listing {
public:
    // The folder's name is encoded once: it carries when it decodes back to itself.
    explicit Listing(const QString& folder) {
        const QByteArray name = native(folder);
        if (folder.isEmpty() || folder.contains(QChar::ReplacementCharacter) ||
            QFile::decodeName(name) != folder)
            throwNotFound(folder);
        m_fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0 || ::fstat(m_fd, &m_stat) != 0) {
            const int error = errno;
            close();
            throw PlatformError::fromErrno(error, folder);
        }
    }
    ~Listing() {
        if (m_dir)
            ::closedir(m_dir);
        else
            close();
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    int fd() const { return m_fd; }

    // The entries as they stand: read now, or the reading kept from before when the folder
    // has not changed since. keep: whether a later listing of the folder may use this one.
    Entries entries(bool keep, const QString& folder) {
        Kept& kept = keptReadings();
        if (std::optional<Reading> reading = kept.take(key())) {
            if (unchanged(reading->stat)) {
                if (keep)
                    kept.add(key(), *reading);
                return std::move(reading->entries);
            }
        }
        timespec before{};
        ::clock_gettime(CLOCK_REALTIME, &before);
        Entries read = readEntries(folder);
        if (keep && olderThanReading(before))
            kept.add(key(), {m_stat, read});
        return read;
    }

private:
    struct Reading {
        struct stat stat;
        Entries entries;
    };
    using Key = std::pair<dev_t, ino_t>;
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return std::hash<ino_t>()(key.second) ^ key.first;
        }
    };

    static constexpr time_t TimeStampMargin = 2;

    // The readings kept, by folder identity. Readings that a gathering kept but whose files
    // were never listed go, all together, once the kept entries would pass a limit.
    class Kept {
    public:
        std::optional<Reading> take(const Key& key) {
            const auto found = m_readings.find(key);
            if (found == m_readings.end())
                return std::nullopt;
            Reading reading = std::move(found->second);
            m_readings.erase(found);
            m_entries -= reading.entries.entries.size();
            return reading;
        }
        void add(const Key& key, Reading reading) {
            const size_t count = reading.entries.entries.size();
            if (m_entries + count > Limit) {
                m_readings.clear();
                m_entries = 0;
            }
            if (count > Limit)
                return;
            m_entries += count;
            m_readings.insert_or_assign(key, std::move(reading));
        }

    private:
        static constexpr size_t Limit = 1'000'000;
        std::unordered_map<Key, Reading, KeyHash> m_readings;
        size_t m_entries = 0;
    };

    static Kept& keptReadings() {
        thread_local Kept kept;
        return kept;
    }

    Key key() const { return {m_stat.st_dev, m_stat.st_ino}; }

    static bool same(const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }

    bool unchanged(const struct stat& then) const {
        return same(then.st_mtim, m_stat.st_mtim) && same(then.st_ctim, m_stat.st_ctim);
    }

    bool olderThanReading(const timespec& reading) const {
        const time_t limit = reading.tv_sec - TimeStampMargin;
        return m_stat.st_mtim.tv_sec < limit && m_stat.st_ctim.tv_sec < limit;
    }

    // The directory stream takes the descriptor over; it stays open for the tests of the
    // entries, which name them relative to it.
    Entries readEntries(const QString& folder) {
        m_dir = ::fdopendir(m_fd);
        if (!m_dir)
            throw PlatformError::fromErrno(errno, folder);
        Entries read;
        while (const dirent* entry = ::readdir(m_dir)) {
            if (isDots(entry->d_name))
                continue;
            read.entries.push_back({read.names.size(), entry->d_type});
            read.names.append(entry->d_name);
            read.names.push_back('\0');
        }
        return read;
    }

    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    int m_fd = -1;
    DIR* m_dir = nullptr;
    struct stat m_stat {};
};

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

EntryType typeOf(int dir, const char* name, unsigned char listedType) {
    switch (listedType) {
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
    bool link = listedType == DT_LNK;
    if (!link) {
        if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return {EntryType::Other, false};
        link = S_ISLNK(st.st_mode);
        if (!link)
            return {kindOf(st.st_mode), false};
    }
    if (::fstatat(dir, name, &st, 0) != 0)
        return {EntryType::Other, true};
    return {kindOf(st.st_mode), true};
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

// Kept for the listing of the folder's files that follows a gathering of folders.
QStringList ListDirectory(const QString& folder, const QString& pattern, EntryKind kind) {
    Listing listing(folder);
    const Entries read = listing.entries(true, folder);
    const Wildcard wildcard(pattern);
    const bool folders = kind == EntryKind::Folders;
    QStringList names;
    for (const Entries::Entry& entry : read.entries) {
        const char* bytes = read.names.data() + entry.name;
        const bool isFolder = typeOf(listing.fd(), bytes, entry.type).kind == EntryType::Folder;
        if (isFolder != folders)
            continue;
        const QString name = QFile::decodeName(bytes);
        if (wildcard.matches(name))
            names.append(name);
    }
    sortNames(names);
    return names;
}

QList<ListedFile> ListReadableFiles(const QString& folder, const QString& pattern) {
    Listing listing(folder);
    const Entries read = listing.entries(false, folder);
    const Wildcard wildcard(pattern);
    QList<ListedFile> files;
    for (const Entries::Entry& entry : read.entries) {
        const char* entryName = read.names.data() + entry.name;
        // An ASCII name is matched as it stands and decoded only when it is kept. Any other is
        // decoded first: it carries back unchanged unless decoding replaced a byte.
        const QLatin1StringView bytes(entryName);
        QString name;
        if (QtPrivate::isAscii(bytes)) {
            if (!wildcard.matches(bytes))
                continue;
        } else {
            name = QFile::decodeName(entryName);
            if (!wildcard.matches(name) || name.contains(QChar::ReplacementCharacter))
                continue;
        }
        const EntryType type = typeOf(listing.fd(), entryName, entry.type);
        if (type.kind != EntryType::Regular)
            continue;
        const auto attributes =
            readableFileAttributes(listing.fd(), entryName, type.link, entryName[0] == '.');
        if (attributes)
            files.append({name.isNull() ? QString(bytes) : name, *attributes});
    }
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
