#pragma once

#include <QString>
#include <optional>

// The path and file routines the whole program shares. The text routines work on either
// path form: Windows texts ("\" separator, drive-letter or network form) or the native form
// of this system, which is what the program itself uses.
namespace flintvale {

class EventPump;

enum class PathStyle { Native, Windows };

QChar SeparatorOf(PathStyle style);

bool FileExists(const QString& path);
// True for a folder, false for anything else that exists, no value when nothing can be read.
std::optional<bool> FolderExists(const QString& path);

// The folder part with its trailing separator; empty for a bare name.
QString FolderOf(const QString& path, PathStyle style = PathStyle::Native);
// The path without a trailing separator, unless it is a drive root, which needs it.
QString WithoutTrailingSeparator(const QString& path);
// Everything after the last separator, extension kept.
QString FileNameOf(const QString& path, PathStyle style = PathStyle::Native);
// Cuts from the last dot on, wherever it stands, unless the text starts with its only dot.
QString NameWithoutExtension(const QString& text);
QString NameAfterLastBackslash(const QString& text, PathStyle style = PathStyle::Native);
// Collapses each pair of separators into one, in one left-to-right pass. A Windows network
// path keeps exactly two leading backslashes.
QString NormalizeBackslashes(const QString& path, PathStyle style = PathStyle::Native);

// Lets pending events run, then deletes a file if it can, by force if need be; never fails and
// never reports.
void DeleteFileQuietly(const QString& path, EventPump& pump);
// Deletes a file the plain delete could not; failures pass to the caller.
void ForceDeleteFile(const QString& path);

} // namespace flintvale
