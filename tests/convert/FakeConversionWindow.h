/*
 * Implements MainWindow for tests, keeping option buttons, the output folder box, frame states,
 * progress bar, pointer, file list and dialogs as public fields that tests set and read. Calls
 * made while loading are appended to calls as text, so a test compares them as one list. setText2
 * acts like a text box: onText2Changed runs only when the text really changes. optionClicked only
 * records the click; storing choices is left to the code under test.
 */
#pragma once

#include "convert/MainWindow.h"
#include "filelist/FileList.h"
#include "support/WindowPointer.h"
#include "testlib/RecordingProgress.h"
#include "testlib/ScriptedDialogs.h"

#include <QStringList>
#include <QVector>
#include <array>
#include <functional>

namespace flintvale::test {

// Starts at Default; history keeps every value set, in order, so a test can see the pointer go
// busy and back.
class RecordingPointer : public WindowPointer {
public:
    int current = Default;
    QVector<int> history;

    int pointer() const override { return current; }
    void setPointer(int value) override {
        current = value;
        history.append(value);
    }
};

// The main window, with the option buttons as the window design sets them: many to one, saved
// to the folder in the box. Loading's calls are recorded.
class FakeConversionWindow : public MainWindow {
public:
    std::array<bool, 5> options{false, true, false, true, false}; // indexed by button number
    QString folderText;
    QVector<bool> frame4States;
    // The window's change handler for the output folder box.
    std::function<void()> onText2Changed;
    QStringList calls;

    RecordingProgress bar;
    // progressBar1 returns whatever this points to; it starts at bar, and a test can point it
    // elsewhere.
    ProgressIndicator* activeBar = &bar;
    RecordingPointer pointer;
    FileList list;
    ScriptedDialogs scripted;

    // Acts as a click on a button of a group: both buttons of the pair are set, e.g. Option3 gives
    // options[3] true and options[4] false.
    void choose(Option option) {
        const bool modePair = option == Option1 || option == Option2;
        options[modePair ? 1 : 3] = option == Option1 || option == Option3;
        options[modePair ? 2 : 4] = option == Option2 || option == Option4;
    }

    bool optionValue(Option option) const override { return options[option]; }
    void setOptionState(Option option, bool selected) override { options[option] = selected; }
    void optionClicked(Option option) override {
        calls.append(QStringLiteral("click %1").arg(option));
    }
    QString text2() const override { return folderText; }
    // An unchanged text returns early, so the handler does not run.
    void setText2(const QString& text) override {
        if (text == folderText)
            return;
        folderText = text;
        if (onText2Changed)
            onText2Changed();
    }
    void setFrame4Enabled(bool enabled) override { frame4States.append(enabled); }
    ProgressIndicator& progressBar1() override { return *activeBar; }
    WindowPointer& windowPointer() override { return pointer; }
    FileList& fileList() override { return list; }
    Dialogs& dialogs() override { return scripted; }
    void applySkin(const QString& applicationFolder) override {
        calls.append(QStringLiteral("skin ") + applicationFolder);
    }
    void setCaption(const QString& caption) override {
        calls.append(QStringLiteral("caption ") + caption);
    }
    void setApplicationIcon() override { calls.append(QStringLiteral("icon")); }
    void setCustomPointerImage(const QString& cursorFile) override {
        calls.append(QStringLiteral("pointer ") + cursorFile);
    }
    void addListColumn(const QString& header) override {
        calls.append(QStringLiteral("column ") + header);
    }
    void setListColumnWidth(int column, int twips) override {
        calls.append(QStringLiteral("width %1 %2").arg(column).arg(twips));
    }
};

} // namespace flintvale::test
