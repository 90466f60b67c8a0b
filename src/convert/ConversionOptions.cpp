/*
 * Stores each change to the conversion options in the settings store as soon as the window reports
 * it, and runs the folder-picking dialog. Option clicks are handled by exclusive pair, so both
 * buttons of the clicked pair are written, not only the clicked one. Every write goes through
 * store(). It turns a failing save into one error dialog and remembers that description until a
 * later save succeeds.
 */
#include "ConversionOptions.h"

#include "support/ApplicationError.h"
#include "support/Dialogs.h"
#include "support/SettingsStore.h"
#include "support/StepGuard.h"

#include <QDir>

namespace flintvale {

namespace options {

// The option's integer value is put into the location text, so Option3 yields a text ending in
// Option3_Click.
QString OptionClickLocation(MainWindow::Option option) {
    return QStringLiteral("in Brackmoor2021/08/31.Form1.Option%1_Click ").arg(int(option));
}

} // namespace options

ConversionOptions::ConversionOptions(MainWindow& window, SettingsStore& store)
    : m_window(window)
    , m_store(store) {}

void ConversionOptions::optionClicked(MainWindow::Option option) {
    using W = MainWindow;
    // Option1 and Option2 form the mode pair, and Option3 and Option4 the destination pair. The
    // pair is chosen from the clicked button alone.
    const bool modePair = option == W::Option1 || option == W::Option2;
    const W::Option first = modePair ? W::Option1 : W::Option3;
    const W::Option second = modePair ? W::Option2 : W::Option4;
    const QString location = options::OptionClickLocation(option);

    store(QStringLiteral("Option%1").arg(int(first)), BoolToSetting(m_window.optionValue(first)),
          location, 100);
    store(QStringLiteral("Option%1").arg(int(second)), BoolToSetting(m_window.optionValue(second)),
          location, 102);
    // Only a destination click updates the folder frame, which is enabled exactly when Option3 is
    // on.
    if (!modePair)
        m_window.setFrame4Enabled(m_window.optionValue(W::Option3));
}

void ConversionOptions::text2Changed() {
    store(QStringLiteral("Text2"), m_window.text2(), options::Text2Location, 100);
}

void ConversionOptions::PushButton2_Click() {
    StepGuard guard(m_window.dialogs(), options::BrowseLocation);
    QString lastFolderDot;
    QString folder;

    guard.step(100, [&] { lastFolderDot = m_store.get(QStringLiteral("LastFolderDot")); });
    guard.step(
        102, [&] { folder = m_window.dialogs().pickFolder(options::BrowseTitle, lastFolderDot); });
    // An empty result, as from a cancelled dialog, leaves the stored last folder and the box
    // unchanged.
    if (guard.testToLeave(102, [&] { return folder.isEmpty(); }))
        return;
    guard.step(104, [&] { m_store.save(QStringLiteral("LastFolderDot"), folder); });
    // Makes sure the folder ends in one separator: on Unix /home/docs becomes /home/docs/, and a
    // path that already ends in one is kept.
    guard.step(106, [&] {
        if (!folder.endsWith(QDir::separator()))
            folder += QDir::separator();
    });
    guard.step(108, [&] { m_window.setText2(folder); });
}

void ConversionOptions::store(const QString& key, const QString& value, const QString& location,
                              int label) {
    try {
        m_store.save(key, value);
        // Any successful write clears the memory, so the next failure is shown again even if it
        // repeats an earlier one.
        m_reportedFailures.clear();
    } catch (...) {
        const QString description = DescribeCurrentException();
        if (m_reportedFailures.contains(description))
            return;
        m_reportedFailures.insert(description);
        ShowApplicationError(m_window.dialogs(), description, location, label);
    }
}

} // namespace flintvale
