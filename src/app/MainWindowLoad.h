#pragma once

#include "OptionRestore.h"
#include "StartUp.h"

#include <QString>
#include <functional>

namespace flintvale {

class Dialogs;
class SampleFiles;
class SettingsStore;

inline const QString LoadLocation = QStringLiteral("in Brackmoor2021/08/31.Form1.Form_Load ");
inline const QString ListColumnHeader = QStringLiteral("PDF File(s)");
inline constexpr int ListColumnTwips = 7000;

// What loading needs of the main window. Each call may throw; loading reports the failure
// with the step's label and goes on.
class MainWindowSetup : public OptionButtons {
public:
    // Applies the skin found in the application folder, if any.
    virtual void applySkin(const QString& applicationFolder) = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual void setApplicationIcon() = 0;
    // Makes the cursor file the image shown for the custom pointer; the pointer itself stays.
    virtual void setCustomPointerImage(const QString& cursorFile) = 0;
    virtual void addListColumn(const QString& header) = 0;
    // Column numbered from 1; width in twips (1440 per inch).
    virtual void setListColumnWidth(int column, int twips) = 0;
    // Puts the text into the output folder box; a text that differs from the box's raises the
    // box's change handling, which stores it.
    virtual void setOutputFolderText(const QString& text) = 0;
    // The frame holding the output folder box and its browse button.
    virtual void setOutputFolderFrameEnabled(bool enabled) = 0;
};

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
// the output folder frame. Every step is guarded: a failure is reported with its label and
// loading goes on.
void LoadMainWindow(MainWindowSetup& window, const StartUpServices& services);

} // namespace flintvale
