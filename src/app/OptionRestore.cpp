#include "OptionRestore.h"

#include "support/SettingsStore.h"

#include <QString>
#include <stdexcept>

namespace flintvale {

namespace {

void checkOption(int option) {
    if (option < 1 || option > 4)
        throw std::out_of_range("There is no option button " + std::to_string(option));
}

} // namespace

int PartnerOption(int option) {
    checkOption(option);
    return option % 2 == 1 ? option + 1 : option - 1;
}

void AssignOption(OptionButtons& buttons, int option, bool selected) {
    checkOption(option);
    if (buttons.isOptionSelected(option) == selected)
        return;
    buttons.setOptionState(option, selected);
    if (!selected)
        return;
    buttons.setOptionState(PartnerOption(option), false);
    buttons.optionClicked(option);
}

void RestoreOption(OptionButtons& buttons, int option, const SettingsStore& settings) {
    checkOption(option);
    const bool designDefault = option % 2 == 1;
    const QString key = QStringLiteral("Option") + QString::number(option);
    AssignOption(buttons, option, settings.getBool(key, designDefault));
}

} // namespace flintvale
