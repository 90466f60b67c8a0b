#pragma once

#include <QFile>
#include <QString>
#include <sys/types.h>

namespace flintvale::test {

// The process number a fixture tool wrote with --pid-file, or 0 while there is none.
inline pid_t PidIn(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return pid_t(f.readAll().trimmed().toInt());
}

// Whether a process with that number runs; one that has ended but awaits its parent does not.
inline bool ProcessRuns(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const char state = text.at(text.lastIndexOf(')') + 2);
    return state != 'Z' && state != 'X';
}

} // namespace flintvale::test
