#pragma once

#include <QString>

namespace flintvale {

class Dialogs;
class EventPump;
class FileList;
class SettingsStore;
class WindowPointer;

inline const QString AddFolderLocation =
    QStringLiteral("in Brackmoor2021/08/31.Form1.PushButton4_Click ");
inline const QString ExtensionPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)");
inline const QString ExtensionKey = QStringLiteral("Extension");
inline const QString DefaultExtension = QStringLiteral("pdf");
inline const QString LastFolderKey = QStringLiteral("LastFolder");

// The extension an answer to the prompt means: a leading "*" before a dot and leading dots are
// dropped, so "*.pdf", ".pdf" and "pdf" all mean pdf; "*" alone stays and means every file.
QString ExtensionFromAnswer(const QString& answer);

// The message of a scan that listed no file at all.
QString NoFileFoundMessage(const QString& folder, const QString& pattern);

// "Add All PDF File(s) In Folder": asks for an extension (kept at once) and a folder (kept
// once chosen), then appends every admitted file with that extension of the folder and of
// every folder below it, breadth first, and says so when no file was listed at all. The
// window is busy meanwhile, and a second click does nothing until the first has ended.
class FolderAdder {
public:
    FolderAdder(Dialogs& dialogs, SettingsStore& settings, WindowPointer& pointer, FileList& list,
                EventPump& pump);

    void run();

    // The folder chosen last in this session.
    const QString& lastFolder() const { return m_lastFolder; }

private:
    Dialogs& m_dialogs;
    SettingsStore& m_settings;
    WindowPointer& m_pointer;
    FileList& m_list;
    EventPump& m_pump;
    QString m_lastFolder;
    bool m_scanning = false;
};

} // namespace flintvale
