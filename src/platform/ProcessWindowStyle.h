#pragma once

class QProcess;

namespace flintvale::platform {

// Window styles a tool may be started with: 0 hidden, 1 normal, 2 minimised, 3 maximised,
// 4 normal without activation, 6 minimised without activation.
void ApplyWindowStyle(QProcess& process, int style);

} // namespace flintvale::platform
