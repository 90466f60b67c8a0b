#include "ChildLifetime.h"

#include <QProcess>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace flintvale::platform {

#ifdef Q_OS_LINUX
void EndWithParent(QProcess& process) {
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec. A parent that died before the tie was made
    // would never send the signal, hence the check afterwards.
    process.setChildProcessModifier([parent] {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(127);
    });
}
#else
void EndWithParent(QProcess&) {}
#endif

} // namespace flintvale::platform
