#pragma once

#include <QString>
#include <functional>

namespace flintvale {

class Dialogs;

inline const QString ProductName = QStringLiteral("Flintvale");
inline const QString HomePageAddress = QStringLiteral("http://www.kelvaro.example/");

// The application title made from a product name: cut at the last blank, and again while the
// rest is longer than 40 characters. A name without a blank (or what remains once no blank is
// left) is kept whole.
QString ApplicationTitleFrom(const QString& productName);

// Makes the title of the product name the application's name, which every message box given
// no title of its own shows.
void SetApplicationTitle();

// A number drawn evenly from [0, 1).
using RandomSource = std::function<double()>;
RandomSource SystemRandom();

// The draw from 1 to 100 that a random number in [0, 1) gives.
int DrawOneToHundred(double random);

// On one start in a hundred (a draw of 7) opens the maker's home page without waiting for it.
// Throws when the desktop cannot open it.
void MaybeOpenHomePage(Dialogs& dialogs, const RandomSource& random);

// The output folder proposed until the user chooses one: the desktop folder of the given
// lookup with a trailing separator. Failures of the lookup pass to the caller.
QString DesktopFolderWithSeparator(const std::function<QString()>& desktopFolder);

} // namespace flintvale
