#pragma once

namespace flintvale {

class MainWindow;
class SettingsStore;

// The option buttons are numbered as the window names them: 1 many to one, 2 one to one (one
// group), 3 save to the chosen folder, 4 save beside each source file (the other group).

// The other button of the option's group.
int PartnerOption(int option);

// Assigns a selection as an option button takes it: true to an unselected button selects it,
// clears its partner and counts as its click; false only clears it; the state it already has
// changes nothing.
void AssignOption(MainWindow& window, int option, bool selected);

// Reads the option's stored value ("Option1" to "Option4", defaulting to the design's state:
// 1 and 3 selected) and assigns it. A value that is not a truth value throws and leaves the
// button as it was.
void RestoreOption(MainWindow& window, int option, const SettingsStore& settings);

} // namespace flintvale
