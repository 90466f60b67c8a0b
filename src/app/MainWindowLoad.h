#pragma once

#include "StartUp.h"

#include <QString>
#include <functional>

namespace flintvale {

class Dialogs;
class MainWindow;
class SampleFiles;
class SettingsStore;

inline const QString LoadLocation = QStringLiteral("in Brackmoor2021/08/31.Form1.Form_Load ");
inline const QString ListColumnHeader = QStringLiteral("PDF File(s)");
inline constexpr int ListColumnTwips = 7000;

// What loading uses besides the window.
struct StartUpServices {
    Dialogs& dialogs;
    SettingsStore& settings;
    SampleFiles& samples;
    QString applicationFolder;
    RandomSource random;
    // The desktop folder; throws when there is none.
    std::function<QString()> desktopFolder;
};

// The main window's load: skin, caption, icon, title, hand pointer, the occasional home page,
// the sample record, the list's column, the output folder and the four options restored, and
// the output folder frame. Each call on the window may throw: every step is guarded: a failure is
// reported with its label and loading goes on.
void LoadMainWindow(MainWindow& window, const StartUpServices& services);

} // namespace flintvale
