/*
 * Implements the Dialogs calls with Qt's message boxes, input dialog, file dialogs and desktop
 * services, each modal on m_owner. Shown text gets line-feed breaks, and an empty title falls back
 * to the application's display name. File results come back with native separators, and an empty
 * result stands for a cancel.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace flintvale {

namespace {

QString titleOrApplication(const QString& title) {
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

// Messages are composed with classic carriage returns; Qt breaks lines at line feeds.
QString displayText(QString text) {
    // Pairs are replaced before lone carriage returns, so "a\r\nb" becomes "a\nb" and not a double
    // break.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Qt's own file dialog matches the filter without regard to case, so "A.PDF" shows beside
// "a.pdf"; the desktop's dialogs on case-sensitive systems may not.
void preferCaseBlindDialog(QFileDialog& dialog) {
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#else
    Q_UNUSED(dialog);
#endif
}

} // namespace

QtDialogs::QtDialogs(QWidget* owner)
    : m_owner(owner) {}

void QtDialogs::message(const QString& text, const QString& title, Icon icon) {
    // Only Exclamation shows a warning icon; every other icon shows none.
    QMessageBox box(icon == Icon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                    titleOrApplication(title), displayText(text), QMessageBox::Ok, m_owner);
    box.exec();
}

bool QtDialogs::question(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, titleOrApplication(title), displayText(text),
                    QMessageBox::Yes | QMessageBox::No, m_owner);
    // Closing the box without choosing Yes counts as no.
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::input(const QString& prompt, const QString& title, const QString& preset) {
    bool accepted = false;
    const QString text =
        QInputDialog::getText(m_owner, titleOrApplication(title), displayText(prompt),
                              QLineEdit::Normal, preset, &accepted);
    // A cancelled dialog and an accepted empty entry both give an empty string.
    return accepted ? text : QString();
}

QStringList QtDialogs::openFiles(const QString& title, const QString& filter) {
    QFileDialog dialog(m_owner, title, {}, filter);
    // Several existing files may be chosen at once.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    preferCaseBlindDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList native;
    for (const QString& file : dialog.selectedFiles())
        native.append(QDir::toNativeSeparators(file));
    return native;
}

QString QtDialogs::pickFolder(const QString& title, const QString& initialFolder) {
    QFileDialog dialog(m_owner, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    preferCaseBlindDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!initialFolder.isEmpty() && QFileInfo(initialFolder).isDir()) {
        const QDir folder(initialFolder);
        QDir parent = folder;
        // Opening in the parent with the folder selected shows the folder highlighted among its
        // siblings. A folder with no parent, such as a root, is opened itself.
        if (parent.cdUp()) {
            dialog.setDirectory(parent);
            dialog.selectFile(folder.absolutePath());
        } else {
            dialog.setDirectory(folder);
        }
    } else {
        // With no folder of the user's own to show yet, start where the user's files are.
        dialog.setDirectory(QDir::home());
    }
    // A dialog accepted with nothing selected counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

bool QtDialogs::openInShell(const QString& addressOrFolder) {
    // An existing folder becomes a file URL; anything else is parsed as an address as it stands.
    const QUrl url = QFileInfo(addressOrFolder).isDir() ? QUrl::fromLocalFile(addressOrFolder)
                                                        : QUrl(addressOrFolder);
    return QDesktopServices::openUrl(url);
}

} // namespace flintvale
