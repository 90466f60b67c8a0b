#pragma once

#include <QString>

namespace flintvale {

class Dialogs;
class FileList;
class ProgressIndicator;
class WindowPointer;

// What the conversion options and the conversion run need of the main window. Every state is
// read from the controls at the moment it is asked for; nothing here is cached.
class ConversionWindow {
public:
    // The option buttons: two exclusive pairs.
    enum Option : int {
        Option1 = 1, // many to one
        Option2 = 2, // one to one
        Option3 = 3, // save to the folder in Text2
        Option4 = 4, // save beside each source file
    };

    virtual ~ConversionWindow() = default;

    virtual bool optionValue(Option option) const = 0;

    // The output folder box.
    virtual QString text2() const = 0;
    // Sets the box's text; the window then runs its change handler as for typing.
    virtual void setText2(const QString& text) = 0;

    // The frame holding the output folder box and its "..." button.
    virtual void setFrame4Enabled(bool enabled) = 0;

    virtual ProgressIndicator& progressBar1() = 0;
    virtual WindowPointer& windowPointer() = 0;
    virtual FileList& fileList() = 0;
    virtual Dialogs& dialogs() = 0;
};

} // namespace flintvale
