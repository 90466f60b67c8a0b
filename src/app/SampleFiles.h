#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace flintvale {

class Dialogs;
class EventPump;
class FileList;
class SettingsStore;

inline const QString SnapshotKey = QStringLiteral("Snapshot");
inline const QString SampleLoadLocation =
    QStringLiteral("in Brackmoor2021/08/31.Form1.PushButton7_Click ");
inline const QString OpenSamplesQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

// The names of the openable files in a folder that match a wildcard pattern, in the order the
// file system returns them (the file list's folder listing).
using FolderLister = std::function<QStringList(const QString& folder, const QString& pattern)>;

// The sample PDF files that come with the program in the samples folder: which ones there were
// at the first start is kept, scrambled, under "Snapshot", and those that still exist can be
// put into the file list.
class SampleFiles {
public:
    SampleFiles(SettingsStore& settings, Dialogs& dialogs, QString applicationFolder,
                FolderLister listFiles, EventPump& pump);

    QString samplesFolder() const;

    // Records the paths of the files now in the samples folder under "Snapshot"; a missing
    // folder records none.
    void RecordSampleFiles();

    // Appends the recorded files that still exist and are not listed yet, then offers to open
    // the samples folder. A record that cannot be read is made afresh first. Failures pass to
    // the caller.
    void LoadSampleFiles(FileList& list);

    // The button's handler: LoadSampleFiles with any failure reported, never thrown.
    void LoadSampleFilesGuarded(FileList& list);

private:
    SettingsStore& m_settings;
    Dialogs& m_dialogs;
    QString m_applicationFolder;
    FolderLister m_listFiles;
    EventPump& m_pump;
};

} // namespace flintvale
