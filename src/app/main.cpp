#include "Form1.h"
#include "QtDialogs.h"
#include "platform/ApplicationFolder.h"
#include "platform/TerminationSignals.h"
#include "support/SettingsStore.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The desktop entry of this id gives the window its icon and name in the desktop's lists.
    QGuiApplication::setDesktopFileName(QStringLiteral(FLINTVALE_APP_ID));
    flintvale::QtDialogs dialogs;
    flintvale::SettingsStore settings;
    flintvale::Form1 window(dialogs, settings, flintvale::platform::ApplicationFolder());
    dialogs.setOwner(&window);
    // A logout, Ctrl+C or kill ends a running tool before the program, as closing does.
    flintvale::platform::TerminationSignals endRequests;
    QObject::connect(&endRequests, &flintvale::platform::TerminationSignals::received, &window,
                     &flintvale::Form1::endOnRequest);
    window.Form_Load();
    window.show();
    return QApplication::exec();
}
