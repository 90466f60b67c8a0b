#pragma once

#include "support/Dialogs.h"

#include <QQueue>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace flintvale::test {

// Answers every dialog from a script and records what was shown. A dialog without a scripted
// answer is a test failure, never a blocked test.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "message", "question", "input", "openFiles", "pickFolder", "openInShell"
        QString text;
        QString title;
        Icon icon = Icon::None;
        QString preset;
    };

    QVector<Shown> shown;

    QQueue<bool> questionAnswers;
    QQueue<QString> inputAnswers;
    QQueue<QStringList> openFilesAnswers;
    QQueue<QString> pickFolderAnswers;
    bool shellResult = true;
    // Runs while a message box is "open", as a user's other actions could.
    std::function<void(const Shown&)> onMessage;

    QStringList messages() const;

    void message(const QString& text, const QString& title, Icon icon) override;
    bool question(const QString& text, const QString& title) override;
    QString input(const QString& prompt, const QString& title, const QString& preset) override;
    QStringList openFiles(const QString& title, const QString& filter) override;
    QString pickFolder(const QString& title, const QString& initialFolder) override;
    bool openInShell(const QString& addressOrFolder) override;
};

} // namespace flintvale::test
