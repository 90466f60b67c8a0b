/*
 * Implements the shared path routines: existence tests that turn PlatformError into false or no
 * value, text routines that split paths at the separator of the chosen style, and deletion that
 * falls back from a plain to a forced remove.
 */
#include "PathHelpers.h"

#include "EventPump.h"
#include "platform/FileSystem.h"
#include "platform/PlatformError.h"

#include <QDir>

namespace flintvale {

QChar SeparatorOf(PathStyle style) {
    // Native style uses this system's separator, so on Windows both styles give a backslash.
    return style == PathStyle::Windows ? QLatin1Char('\\') : QDir::separator();
}

bool FileExists(const QString& path) {
    try {
        // Existence is judged by whether the file's date can be read; any PlatformError counts as
        // absent.
        platform::FileDateTime(path);
        return true;
    } catch (const PlatformError&) {
        return false;
    }
}

std::optional<bool> FolderExists(const QString& path) {
    try {
        return (platform::FileAttributes(path) & platform::Directory) != 0;
    } catch (const PlatformError&) {
        // Absent and unreadable paths both give no value here, unlike FileExists' plain false.
        return std::nullopt;
    }
}

QString FolderOf(const QString& path, PathStyle style) {
    const auto p = path.lastIndexOf(SeparatorOf(style));
    // Example: "C:\a\b.txt" in Windows style gives "C:\a\"; "b.txt" gives the empty text.
    return p < 0 ? QString() : path.left(p + 1);
}

QString WithoutTrailingSeparator(const QString& path) {
    // A drive root keeps its separator; any other path loses exactly one trailing native
    // separator.
    if (platform::IsDriveRoot(path) || !path.endsWith(QDir::separator()))
        return path;
    return path.chopped(1);
}

QString FileNameOf(const QString& path, PathStyle style) {
    return path.mid(path.lastIndexOf(SeparatorOf(style)) + 1);
}

QString NameWithoutExtension(const QString& text) {
    const auto p = text.lastIndexOf(QLatin1Char('.'));
    // p >= 1 keeps a name whose only dot comes first: ".profile" stays whole, "a.b.c" gives "a.b".
    return p >= 1 ? text.left(p) : text;
}

QString NameAfterLastBackslash(const QString& text, PathStyle style) {
    return FileNameOf(text, style);
}

namespace {

QString collapsePairs(QStringView text, QChar separator) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        result += text[i];
        // Each kept separator swallows at most one following one, so "a///b" with "/" gives
        // "a//b".
        if (text[i] == separator && i + 1 < text.size() && text[i + 1] == separator)
            ++i;
    }
    return result;
}

} // namespace

QString NormalizeBackslashes(const QString& path, PathStyle style) {
    const QChar separator = SeparatorOf(style);
    // Only a backslash separator allows the network form, so native style on Windows qualifies
    // too.
    const bool networkForm = separator == QLatin1Char('\\') && path.startsWith(separator);
    const QChar pair[] = {separator, separator};
    if (!networkForm && !path.contains(QStringView(pair, 2)))
        return path;
    if (!networkForm)
        return collapsePairs(path, separator);
    // All leading separators are dropped and exactly two put back; the rest is collapsed pairwise.
    qsizetype k = 1;
    while (k < path.size() && path[k] == separator)
        ++k;
    return QString(2, separator) + collapsePairs(QStringView(path).mid(k), separator);
}

void DeleteFileQuietly(const QString& path, EventPump& pump) {
    pump.runPending();
    try {
        platform::RemoveFile(path);
    } catch (const PlatformError&) {
        // The forced attempt's failure is swallowed as well, so the caller never sees an error.
        try {
            ForceDeleteFile(path);
        } catch (const PlatformError&) {
        }
    }
}

void ForceDeleteFile(const QString& path) {
    platform::ForceRemoveFile(path);
}

} // namespace flintvale
