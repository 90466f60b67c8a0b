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
// only this user owns and can enter, so nobody else can plant or read it. The folder is looked
// at itself, never through a link.
QString privateFolderIn(const QString& temporaryFolder) {
#ifdef Q_OS_UNIX
    const QString folder = temporaryFolder + QStringLiteral("/flintvale-%1").arg(::getuid());
    const QByteArray name = QFile::encodeName(folder);
    ::mkdir(name.constData(), 0700);
    struct stat status {};
    const char* fault = nullptr;
    if (::lstat(name.constData(), &status) != 0)
        fault = "could not be made";
    else if (S_ISLNK(status.st_mode))
        fault = "is a link";
    else if (!S_ISDIR(status.st_mode))
        fault = "is not a folder";
    else if (status.st_uid != ::getuid())
        fault = "belongs to another user";
    else if ((status.st_mode & 077) != 0)
        fault = "is open to other users";
    if (fault)
        throw std::runtime_error(QStringLiteral("The folder %1 for the joined PDF file %2; remove "
                                                "it and start again.")
                                     .arg(folder, QString::fromLatin1(fault))
                                     .toStdString());
    return folder;
#else
    return temporaryFolder;
#endif
}

} // namespace

JoinedFile JoinedFileFor(const QString& applicationFolder, const QString& temporaryFolder) {
    const bool beside = canWriteIn(applicationFolder);
    const QString folder = beside ? applicationFolder : privateFolderIn(temporaryFolder);
    return {NormalizeBackslashes(QDir::toNativeSeparators(folder) + platform::resource::JoinedPdf),
            !beside};
}

} // namespace flintvale
