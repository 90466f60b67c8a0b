#pragma once

#include <QString>

// The tests that decide whether a file found by an adder may join the file list. None of them
// ever throws: a failure is their answer.
namespace flintvale {

// An existing regular file (links followed) that opens for reading without blocking.
bool FileCanBeOpened(const QString& path);

// True when the attribute query cannot see the path: a missing file, or a name the narrow
// encoding cannot carry.
bool IsBadFileName(const QString& path);

// A folder name holding a control character (below 32, or 127 to 159), a "?", or a character
// the narrow encoding cannot carry.
bool HasBadCharacters(const QString& name);

} // namespace flintvale
