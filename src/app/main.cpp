#include "Form1.h"
#include "QtDialogs.h"
#include "platform/ApplicationFolder.h"
#include "support/SettingsStore.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    flintvale::QtDialogs dialogs;
    flintvale::SettingsStore settings;
    flintvale::Form1 window(dialogs, settings, flintvale::platform::ApplicationFolder());
    dialogs.setOwner(&window);
    window.Form_Load();
    window.show();
    return QApplication::exec();
}
