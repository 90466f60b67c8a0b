/*
 * Maps option numbers 1 to 4 onto the window's two button groups and sets them as a click would,
 * so restored settings keep each pair consistent.
 */
#include "OptionRestore.h"

#include "convert/MainWindow.h"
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
    // Odd numbers pair with the next and even numbers with the previous: 3 gives 4, and 4 gives 3.
    return option % 2 == 1 ? option + 1 : option - 1;
}

void AssignOption(MainWindow& window, int option, bool selected) {
    checkOption(option);
    const auto button = static_cast<MainWindow::Option>(option);
    if (window.optionValue(button) == selected)
        return;
    window.setOptionState(button, selected);
    // Clearing a button leaves its partner alone and raises no click.
    if (!selected)
        return;
    window.setOptionState(static_cast<MainWindow::Option>(PartnerOption(option)), false);
    window.optionClicked(button);
}

void RestoreOption(MainWindow& window, int option, const SettingsStore& settings) {
    checkOption(option);
    const bool designDefault = option % 2 == 1;
    const QString key = QStringLiteral("Option") + QString::number(option);
    AssignOption(window, option, settings.getBool(key, designDefault));
}

} // namespace flintvale
