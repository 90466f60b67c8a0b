#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <string>

// The file-system services the program is designed around (file dates, attribute bits,
// deletion, the open test and wildcard directory listings), expressed the same way on every
// platform. Failures throw PlatformError unless a function says otherwise.
namespace flintvale::platform {

enum Attribute : int {
    ReadOnly = 1,
    Hidden = 2,
    System = 4,
    Directory = 16,
    Archive = 32,
    ReparsePoint = 1024,
};

QDateTime FileDateTime(const QString& path);
int FileAttributes(const QString& path);

// Removes one file; never a folder.
void RemoveFile(const QString& path);
// Removes a file that RemoveFile could not, such as a read-only one on Windows. On POSIX, where
// the folder decides, it changes no mode and removes a link, never its target.
void ForceRemoveFile(const QString& path);

// True for an existing folder, links followed: one look at it, for the many folders of a scan.
// Never throws.
bool IsFolder(const QString& path);
// True for an existing regular file, links followed. Only the file's type is looked at: the
// file is never opened, so a pipe's writer or a device is not disturbed. Never throws.
bool IsRegularFile(const QString& path);
// True for something that exists (links followed) and is not a regular file: a folder, a pipe,
// a device. Looked at the same way, never opened. Never throws.
bool IsSpecialFile(const QString& path);

// True for an existing regular file (links followed) that opens for reading without blocking.
// Anything else is never opened. Never throws.
bool CanOpenForReading(const QString& path);

enum class EntryKind { Files, Folders };

// The names in folder that match the case-blind wildcard pattern ("*", "?"; "*.*" matches
// every name), hidden ones included, sorted case-blind with ties in code-point order, whatever
// order the file system keeps them in. "." and ".." are never returned.
QStringList ListDirectory(const QString& folder, const QString& pattern, EntryKind kind);

// A file of a listing, with the attributes FileAttributes gives it.
struct ListedFile {
    QString name;
    int attributes = 0;
};

// The files in folder that match the pattern and that CanOpenForReading accepts, with their
// attributes, in ListDirectory's order. Made for folders of many files: the listing's own file
// types spare a look at each file, and a permission check stands in for opening it (the same
// check an open makes). Throws as ListDirectory does.
QList<ListedFile> ListReadableFiles(const QString& folder, const QString& pattern);

// A case-blind wildcard pattern, compiled once for the many names of a listing.
class Wildcard {
public:
    explicit Wildcard(const QString& pattern);
    bool matches(const QString& name) const;
    // The same for a name of ASCII characters only, which needs no decoding.
    bool matches(QLatin1StringView asciiName) const;

private:
    bool m_everything;
    std::u32string m_folded;
};

bool IsDriveRoot(const QString& path);

// Whether a name survives the narrow (locale) encoding unchanged; file names that do not are
// treated as bad names throughout.
bool CanCarryInNarrowEncoding(const QString& name);

} // namespace flintvale::platform
