#pragma once

#include "MainWindow.h"

#include <QSet>
#include <QString>

namespace flintvale {

class SettingsStore;

// What the mode and destination buttons, the output folder box and its "..." button do when
// the user changes them: each change is stored at once.
class ConversionOptions {
public:
    ConversionOptions(MainWindow& window, SettingsStore& store);

    // Any of the four option buttons was clicked (or set on by the program).
    void optionClicked(MainWindow::Option option);
    // The output folder box's text changed, typed or set.
    void text2Changed();
    // The "..." button: picks the output folder.
    void PushButton2_Click();

private:
    // These handlers have no trap of their own: a failing write is shown once, and again only
    // after a write has succeeded in between, so typing into the box with an unwritable store
    // does not raise a message per keystroke.
    void store(const QString& key, const QString& value, const QString& location, int label);

    MainWindow& m_window;
    SettingsStore& m_store;
    QSet<QString> m_reportedFailures;
};

namespace options {

inline const QString BrowseTitle = QStringLiteral("Please select folder:");
inline const QString BrowseLocation =
    QStringLiteral("in Brackmoor2021/08/31.Form1.PushButton2_Click ");
inline const QString Text2Location = QStringLiteral("in Brackmoor2021/08/31.Form1.Text2_Change ");
QString OptionClickLocation(MainWindow::Option option);

} // namespace options

} // namespace flintvale
