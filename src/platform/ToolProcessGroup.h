#pragma once

#include <QtGlobal>

class QProcess;

namespace flintvale::platform {

// A tool may run as more than one process: pdftk is a shell script that starts Java, and a
// signal to the script alone leaves Java writing the joined file. So a tool's process starts a
// process group of its own, and is signalled and waited for as a group. On Linux the system
// also ends the tool's process by force when the program ends however it ends (a crash,
// SIGKILL); processes the tool started itself are beyond that tie.
void StartInOwnGroup(QProcess& process);

// Sends a signal (SIGTERM, SIGKILL) to every process of the group the tool's process leads.
void SignalGroup(qint64 leader, int signal);

// Whether any process of that group is still running; a process that has ended but not been
// collected by its parent does not count.
bool GroupRunning(qint64 leader);

} // namespace flintvale::platform
