/*
 * Declares the Qt-backed Dialogs, whose dialogs are parented to m_owner. The owner may be null at
 * construction and set later, as main does once the window that takes these dialogs exists.
 */
#pragma once

#include "support/Dialogs.h"

class QWidget;

namespace flintvale {

// The program's dialogs: Qt's own, modal and owned by the given window.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* owner = nullptr);

    void setOwner(QWidget* owner) { m_owner = owner; }

    void message(const QString& text, const QString& title, Icon icon) override;
    bool question(const QString& text, const QString& title) override;
    QString input(const QString& prompt, const QString& title, const QString& preset) override;
    QStringList openFiles(const QString& title, const QString& filter) override;
    QString pickFolder(const QString& title, const QString& initialFolder) override;
    bool openInShell(const QString& addressOrFolder) override;

private:
    QWidget* m_owner;
};

} // namespace flintvale
