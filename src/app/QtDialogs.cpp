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

QString titleOrApplication(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

// Messages are composed with classic carriage returns; Qt breaks lines at line feeds.
QString displayText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

QtDialogs::QtDialogs(QWidget* owner)
    : m_owner(owner)
{
}

void QtDialogs::message(const QString& text, const QString& title, Icon icon)
{
    QMessageBox box(icon == Icon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                    titleOrApplication(title), displayText(text), QMessageBox::Ok, m_owner);
    box.exec();
}

bool QtDialogs::question(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, titleOrApplication(title), displayText(text),
                    QMessageBox::Yes | QMessageBox::No, m_owner);
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::input(const QString& prompt, const QString& title, const QString& preset)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(m_owner, titleOrApplication(title),
                                               displayText(prompt), QLineEdit::Normal, preset,
                                               &accepted);
    return accepted ? text : QString();
}

QStringList QtDialogs::openFiles(const QString& title, const QString& filter)
{
    const QStringList files = QFileDialog::getOpenFileNames(m_owner, title, {}, filter);
    QStringList native;
    for (const QString& file : files)
        native.append(QDir::toNativeSeparators(file));
    return native;
}

QString QtDialogs::pickFolder(const QString& title, const QString& initialFolder)
{
    QFileDialog dialog(m_owner, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!initialFolder.isEmpty() && QFileInfo(initialFolder).isDir()) {
        const QDir folder(initialFolder);
        QDir parent = folder;
        if (parent.cdUp()) {
            dialog.setDirectory(parent);
            dialog.selectFile(folder.absolutePath());
        } else {
            dialog.setDirectory(folder);
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

bool QtDialogs::openInShell(const QString& addressOrFolder)
{
    const QUrl url = QFileInfo(addressOrFolder).isDir() ? QUrl::fromLocalFile(addressOrFolder)
                                                        : QUrl(addressOrFolder);
    return QDesktopServices::openUrl(url);
}

} // namespace flintvale
