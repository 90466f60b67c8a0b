/*
 * Start-up helpers: the shortened application title, a one-in-a-hundred home page draw and the
 * proposed output folder.
 */
#include "StartUp.h"

#include "support/Dialogs.h"
#include "support/PathHelpers.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <stdexcept>

namespace flintvale {

namespace {

constexpr qsizetype LongestTitle = 40;
constexpr int HomePageDraw = 7;

} // namespace

QString ApplicationTitleFrom(const QString& productName) {
    QString title = productName;
    // Cuts at least once whenever a blank exists: a 50-character name with its last blank at 45
    // keeps 45 characters, so it is cut again.
    do {
        const qsizetype lastBlank = title.lastIndexOf(QLatin1Char(' '));
        if (lastBlank < 0)
            break;
        title.truncate(lastBlank);
    } while (title.size() > LongestTitle);
    return title;
}

void SetApplicationTitle() {
    QCoreApplication::setApplicationName(ApplicationTitleFrom(ProductName));
}

RandomSource SystemRandom() {
    return [] {
        return QRandomGenerator::global()->generateDouble();
    };
}

int DrawOneToHundred(double random) {
    // Truncation maps [0, 1) onto 1 to 100; 0.065 gives 6 + 1 = 7.
    return static_cast<int>(random * 100) + 1;
}

void MaybeOpenHomePage(Dialogs& dialogs, const RandomSource& random) {
    if (DrawOneToHundred(random()) != HomePageDraw)
        return;
    // A refused open becomes an exception for the caller's guard to report.
    if (!dialogs.openInShell(HomePageAddress))
        throw std::runtime_error("The home page " + HomePageAddress.toStdString() +
                                 " could not be opened");
}

QString DesktopFolderWithSeparator(const std::function<QString()>& desktopFolder) {
    const QString folder = desktopFolder();
    const QChar separator = SeparatorOf(PathStyle::Native);
    return folder.endsWith(separator) ? folder : folder + separator;
}

} // namespace flintvale
