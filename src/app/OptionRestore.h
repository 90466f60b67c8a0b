#pragma once

namespace flintvale {

class SettingsStore;

// The four option buttons as the main window holds them: 1 many to one, 2 one to one (one
// group), 3 save to the chosen folder, 4 save beside each source file (the other group).
class OptionButtons {
public:
    virtual ~OptionButtons() = default;

    virtual bool isOptionSelected(int option) const = 0;
    // Sets the button's state alone: its partner is left as it is and nothing is raised.
    virtual void setOptionState(int option, bool selected) = 0;
    // Runs the button's click handling, which stores both keys of its group.
    virtual void optionClicked(int option) = 0;
};

// The other button of the option's group.
int PartnerOption(int option);

// Assigns a selection as an option button takes it: true to an unselected button selects it,
// clears its partner and counts as its click; false only clears it; the state it already has
// changes nothing.
void AssignOption(OptionButtons& buttons, int option, bool selected);

// Reads the option's stored value ("Option1" to "Option4", defaulting to the design's state:
// 1 and 3 selected) and assigns it. A value that is not a truth value throws and leaves the
// button as it was.
void RestoreOption(OptionButtons& buttons, int option, const SettingsStore& settings);

} // namespace flintvale
