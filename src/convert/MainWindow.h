#pragma once

#include <QString>

namespace flintvale {

class Dialogs;
class FileList;
class ProgressIndicator;
class WindowPointer;

// The program's one window as its code sees it: loading, the conversion options and the
// conversion run all use this. Every state is read from the controls at the moment it is
// asked for; nothing here is cached. Calls made while loading may throw.
class MainWindow {
public:
    // The option buttons: two exclusive pairs.
    enum Option : int {
        Option1 = 1, // many to one
        Option2 = 2, // one to one
        Option3 = 3, // save to the folder in Text2
        Option4 = 4, // save beside each source file
    };

    virtual ~MainWindow() = default;

    virtual bool optionValue(Option option) const = 0;
    // Sets the button's state alone: its partner is left as it is and nothing is raised.
    virtual void setOptionState(Option option, bool selected) = 0;
    // Runs the button's click handling, which stores both keys of its group.
    virtual void optionClicked(Option option) = 0;

    // The output folder box.
    virtual QString text2() const = 0;
    // Sets the box's text; a text that differs from the box's runs its change handler as
    // typing does.
    virtual void setText2(const QString& text) = 0;

    // The frame holding the output folder box and its "..." button.
    virtual void setFrame4Enabled(bool enabled) = 0;

    virtual ProgressIndicator& progressBar1() = 0;
    virtual WindowPointer& windowPointer() = 0;
    virtual FileList& fileList() = 0;
    virtual Dialogs& dialogs() = 0;

    // Applies the skin found in the application folder, if any.
    virtual void applySkin(const QString& applicationFolder) = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual void setApplicationIcon() = 0;
    // Makes the cursor file the image shown for the custom pointer; the pointer itself stays.
    virtual void setCustomPointerImage(const QString& cursorFile) = 0;
    // ListView1's column.
    virtual void addListColumn(const QString& header) = 0;
    // Column numbered from 1; width in twips (1440 per inch).
    virtual void setListColumnWidth(int column, int twips) = 0;
};

} // namespace flintvale
