/*
 * Stands in for the program's dialogs in tests. Each call first appends a Shown record, then
 * answers from that dialog kind's queue, from shellResult, or, for messages, only by calling
 * onMessage.
 */
#include "ScriptedDialogs.h"

#include <QTest>

namespace flintvale::test {

namespace {

template <typename T> T next(QQueue<T>& answers, const char* kind) {
    if (answers.isEmpty()) {
        QTest::qFail((QByteArray("unexpected ") + kind).constData(), __FILE__, __LINE__);
        // qFail marks the test failed, and the caller still gets a default value: false, or an
        // empty string or list.
        return T{};
    }
    return answers.dequeue();
}

} // namespace

QStringList ScriptedDialogs::messages() const {
    QStringList texts;
    for (const auto& each : shown)
        if (each.kind == QLatin1String("message"))
            texts.append(each.text);
    return texts;
}

void ScriptedDialogs::message(const QString& text, const QString& title, Icon icon) {
    shown.append({QStringLiteral("message"), text, title, icon, {}});
    // Called after the append, so the hook sees this message as the last one shown.
    if (onMessage)
        onMessage(shown.constLast());
}

bool ScriptedDialogs::question(const QString& text, const QString& title) {
    shown.append({QStringLiteral("question"), text, title, Icon::None, {}});
    return next(questionAnswers, "question");
}

QString ScriptedDialogs::input(const QString& prompt, const QString& title, const QString& preset) {
    shown.append({QStringLiteral("input"), prompt, title, Icon::None, preset});
    return next(inputAnswers, "input box");
}

QStringList ScriptedDialogs::openFiles(const QString& title, const QString& filter) {
    // The filter goes in the text field, while pickFolder below keeps its initial folder in
    // preset.
    shown.append({QStringLiteral("openFiles"), filter, title, Icon::None, {}});
    return next(openFilesAnswers, "file-open dialog");
}

QString ScriptedDialogs::pickFolder(const QString& title, const QString& initialFolder) {
    shown.append({QStringLiteral("pickFolder"), {}, title, Icon::None, initialFolder});
    return next(pickFolderAnswers, "folder picker");
}

bool ScriptedDialogs::openInShell(const QString& addressOrFolder) {
    shown.append({QStringLiteral("openInShell"), addressOrFolder, {}, Icon::None, {}});
    return shellResult;
}

} // namespace flintvale::test
