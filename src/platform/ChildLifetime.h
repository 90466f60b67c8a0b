#pragma once

class QProcess;

namespace flintvale::platform {

// Makes the system end the process's child by force when the program itself ends, however it
// ends (a crash, SIGKILL): no tool is left running, or writing files, without its window.
// Where the system offers no such tie (other than Linux) this does nothing.
void EndWithParent(QProcess& process);

} // namespace flintvale::platform
