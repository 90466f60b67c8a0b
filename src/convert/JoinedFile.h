#pragma once

#include <QString>

namespace flintvale {

// Where a many-to-one run puts the joined PDF file: beside the program, or, when the program's
// folder cannot be written (an installation for all users), in a folder of the user's own
// under the temporary folder. Throws std::runtime_error when neither can be used.
QString JoinedFilePath(const QString& applicationFolder, const QString& temporaryFolder);

} // namespace flintvale
