#pragma once

#include <QString>

namespace flintvale {

// Where a many-to-one run puts the joined PDF file.
struct JoinedFile {
    QString path;
    // In the user's own folder under the temporary folder rather than beside the program: a copy
    // of the user's documents that the run removes when it ends.
    bool temporary = false;
};

// Beside the program, or, when the program's folder cannot be written (an installation for all
// users), in the folder "flintvale-UID" of the temporary folder, made for the user alone (mode
// 0700). Throws std::runtime_error, saying why, when that folder is there but is not the
// user's alone (a link, not a folder, another user's, open to others): it is not used, nor
// repaired, as others may have put files in it.
JoinedFile JoinedFileFor(const QString& applicationFolder, const QString& temporaryFolder);

} // namespace flintvale
