#pragma once

#include <string>

// A file made in a folder without a name there (Linux's O_TMPFILE): nothing of it can be left
// behind, whatever ends the process, SIGKILL included. It is named only once complete.
namespace pdf2swf {

// A new unnamed file in folder, open for reading and writing, with the permissions a new file
// gets; -1 where the system or the folder's file system makes none, or where it could not be
// named later (no /proc), and errno says why.
int openUnnamedIn(const std::string& folder);

// Gives the unnamed file fd the name path in its folder. A file already there is replaced at
// once: readers see the old file or the new one, never neither. False, with errno set, when it
// cannot be named.
bool nameUnnamed(int fd, const std::string& path);

} // namespace pdf2swf
