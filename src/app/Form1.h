#pragma once

#include "filelist/FolderAdder.h"
#include "support/WindowPointer.h"

#include <QCursor>
#include <QWidget>
#include <memory>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace flintvale {

class CaptionProgressBar;
class Dialogs;
class FileList;
class FileListView;
class ProgressIndicator;
class SettingsStore;

// The program's one window: the file list with the buttons that fill and clear it, the
// conversion options, the start button and the progress bar. Controls are named as the
// program knows them ("ListView1", "PushButton3", ...).
class Form1 : public QWidget, public WindowPointer {
    Q_OBJECT

public:
    Form1(Dialogs& dialogs, SettingsStore& settings, QString applicationFolder,
          QWidget* parent = nullptr);
    ~Form1() override;

    FileList& fileList();
    ProgressIndicator& progressBar();

    int pointer() const override { return m_pointer; }
    void setPointer(int value) override;
    // The image the custom pointer shows; without one it shows the default pointer.
    void setCustomPointer(const QCursor& cursor);

private slots:
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton6_Click();

private:
    void createControls();
    void arrangeTabOrder();
    void ListView1_OLEDragDrop(const QStringList& paths);

    Dialogs& m_dialogs;
    SettingsStore& m_settings;
    QString m_applicationFolder;
    int m_pointer = Default;
    std::optional<QCursor> m_customPointer;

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

    std::unique_ptr<FolderAdder> m_folderAdder;
};

} // namespace flintvale
