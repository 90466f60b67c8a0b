#pragma once

#include "MainWindowLoad.h"
#include "SampleFiles.h"
#include "convert/ConversionOptions.h"
#include "convert/ConversionRun.h"
#include "convert/MainWindow.h"
#include "filelist/FileList.h"
#include "filelist/FolderAdder.h"
#include "support/EventPump.h"
#include "support/WindowPointer.h"

#include <QCursor>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace flintvale {

class CaptionProgressBar;
class Dialogs;
class FileListView;
class HoverFeedback;
class ProgressIndicator;
class SettingsStore;

// The program's one window: the file list with the buttons that fill and clear it, the
// conversion options, the start button and the progress bar. Controls are named as the
// program knows them ("ListView1", "PushButton3", ...); each handler hands its work to the
// code that knows how.
class Form1 : public QWidget, public WindowPointer, public MainWindow {
    Q_OBJECT

public:
    Form1(Dialogs& dialogs, SettingsStore& settings, QString applicationFolder,
          QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up, before the window is first shown. The random source and the desktop lookup
    // are the system's unless a test gives its own.
    void Form_Load(RandomSource random = SystemRandom(),
                   std::function<QString()> desktopFolder = nullptr);
    // What closing the window does; ending the process at once unless a test says otherwise.
    void setUnloadAction(std::function<void()> unload) { m_unload = std::move(unload); }

    bool converting() const { return m_conversion->converting(); }

    // The program is asked to end (SIGTERM, SIGINT, SIGHUP): a run under way is stopped
    // without its end message, then the window closes as it does when closed.
    void endOnRequest();

    // WindowPointer
    int pointer() const override { return m_pointer; }
    void setPointer(int value) override;
    // The image the custom pointer shows; without one it shows the default pointer.
    void setCustomPointer(const QCursor& cursor);

    // MainWindow
    bool optionValue(Option option) const override;
    void setOptionState(Option option, bool selected) override;
    void optionClicked(Option option) override;
    QString text2() const override;
    void setText2(const QString& text) override;
    void setFrame4Enabled(bool enabled) override;
    ProgressIndicator& progressBar1() override;
    WindowPointer& windowPointer() override { return *this; }
    FileList& fileList() override;
    Dialogs& dialogs() override { return m_dialogs; }
    void applySkin(const QString& applicationFolder) override;
    void setCaption(const QString& caption) override;
    void setApplicationIcon() override;
    void setCustomPointerImage(const QString& cursorFile) override;
    void addListColumn(const QString& header) override;
    void setListColumnWidth(int column, int twips) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void Text2_Change();

private:
    void createControls();
    void arrangeTabOrder();
    void connectHandlers();
    void arrangeHover();
    QRadioButton* optionButton(int option) const;
    void ListView1_OLEDragDrop(const QStringList& paths);

    Dialogs& m_dialogs;
    SettingsStore& m_settings;
    QString m_applicationFolder;
    int m_pointer = Default;
    std::optional<QCursor> m_customPointer;

    FileList m_fileList;
    FileListView* ListView1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton5 = nullptr;
    QPushButton* PushButton6 = nullptr;
    QPushButton* PushButton7 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QLineEdit* Text2 = nullptr;
    CaptionProgressBar* ProgressBar1 = nullptr;

    QtEventPump m_pump;
    std::unique_ptr<FolderAdder> m_folderAdder;
    std::unique_ptr<SampleFiles> m_samples;
    std::unique_ptr<ConversionOptions> m_options;
    std::unique_ptr<ConversionRun> m_conversion;
    HoverFeedback* m_hover = nullptr;
    std::function<void()> m_unload;
    // The window closes once the run under way has ended.
    bool m_closeAfterRun = false;
    bool m_askingToClose = false;
};

} // namespace flintvale
