#include "ToolProcessGroup.h"

#include <QProcess>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <QDir>
#include <QFile>
#include <sys/prctl.h>
#endif

namespace flintvale::platform {

#ifdef Q_OS_UNIX

void StartInOwnGroup(QProcess& process) {
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec. A parent that died before the tie was made
    // would never send the signal, hence the check afterwards.
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
#ifdef Q_OS_LINUX
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(127);
#else
        Q_UNUSED(parent);
#endif
    });
}

void SignalGroup(qint64 leader, int signal) {
    if (leader > 0)
        ::kill(-pid_t(leader), signal);
}

#ifdef Q_OS_LINUX
namespace {

// Whether /proc/PID/stat shows a live member of the group. Its fields after the name in
// parentheses: state, parent, group.
bool liveMember(const QString& pid, qint64 group) {
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.read(1024);
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 2 && fields[2].toLongLong() == group && fields[0] != "Z" &&
           fields[0] != "X";
}

} // namespace
#endif

bool GroupRunning(qint64 leader) {
    if (leader <= 0 || (::kill(-pid_t(leader), 0) != 0 && errno == ESRCH))
        return false;
#ifdef Q_OS_LINUX
    // Members that have ended can linger unreaped under a parent that never collects them.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries)
        if (entry.front().isDigit() && liveMember(entry, leader))
            return true;
    return false;
#else
    return true;
#endif
}

#else

void StartInOwnGroup(QProcess&) {}
void SignalGroup(qint64, int) {}
bool GroupRunning(qint64) {
    return false;
}

#endif

} // namespace flintvale::platform
