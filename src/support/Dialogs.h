#pragma once

#include <QString>
#include <QStringList>

namespace flintvale {

// Every modal dialog and shell action the program uses. The program talks to a Qt
// implementation owned by its main window; tests answer with a scripted one.
class Dialogs {
public:
    enum class Icon { None, Exclamation };

    virtual ~Dialogs() = default;

    // OK-only message box. An empty title means the application title.
    virtual void message(const QString& text, const QString& title = {},
                         Icon icon = Icon::None) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(const QString& text, const QString& title = {}) = 0;
    // Input box; the empty text when cancelled.
    virtual QString input(const QString& prompt, const QString& title = {},
                          const QString& preset = {}) = 0;
    // File-open dialog allowing several files; the chosen paths, none when cancelled.
    virtual QStringList openFiles(const QString& title, const QString& filter) = 0;
    // Folder picker preselecting initialFolder; the chosen folder, or the empty text.
    virtual QString pickFolder(const QString& title, const QString& initialFolder) = 0;
    // Opens a web address or a folder in the desktop shell; false when the shell refused.
    virtual bool openInShell(const QString& addressOrFolder) = 0;
};

} // namespace flintvale
