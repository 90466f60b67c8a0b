#include "ProcessWindowStyle.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace flintvale::platform {

#ifdef Q_OS_WIN
void ApplyWindowStyle(QProcess& process, int style) {
    static constexpr WORD showCommands[] = {SW_HIDE,           SW_SHOWNORMAL,     SW_SHOWMINIMIZED,
                                            SW_SHOWMAXIMIZED,  SW_SHOWNOACTIVATE, SW_SHOW,
                                            SW_SHOWMINNOACTIVE};
    const WORD show = showCommands[style];
    process.setCreateProcessArgumentsModifier([show](QProcess::CreateProcessArguments* arguments) {
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = show;
        if (show == SW_HIDE)
            arguments->flags |= CREATE_NO_WINDOW;
    });
}
#else
// Command-line tools open no window of their own here; the style has nothing to act on.
void ApplyWindowStyle(QProcess&, int) {}
#endif

} // namespace flintvale::platform
