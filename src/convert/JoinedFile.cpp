#include "JoinedFile.h"

#include "platform/ApplicationFolder.h"
#include "support/PathHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace flintvale {

namespace {

bool canWriteIn(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

// The temporary folder may be shared by all users: the joined file goes into a folder that
// only this user owns and can enter, so nobody else can plant or read it.
QString privateFolderIn(const QString& temporaryFolder) {
#ifdef Q_OS_UNIX
    const QString folder = temporaryFolder + QStringLiteral("/flintvale-%1").arg(::getuid());
    const QByteArray name = QFile::encodeName(folder);
    ::mkdir(name.constData(), 0700);
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::getuid() || (status.st_mode & 077) != 0)
        throw std::runtime_error("No private folder for the joined PDF file could be made in " +
                                 temporaryFolder.toStdString());
    return folder;
#else
    return temporaryFolder;
#endif
}

} // namespace

QString JoinedFilePath(const QString& applicationFolder, const QString& temporaryFolder) {
    const QString folder =
        canWriteIn(applicationFolder) ? applicationFolder : privateFolderIn(temporaryFolder);
    return NormalizeBackslashes(QDir::toNativeSeparators(folder) + platform::resource::JoinedPdf);
}

} // namespace flintvale
