/*
 * Builds the program's uniform error text and shows it in an exclamation message box.
 */
#include "ApplicationError.h"

#include "Dialogs.h"

namespace flintvale {

QString ComposeApplicationError(const QString& description, const QString& location, int label) {
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(label) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") + SupportAddress;
}

void ShowApplicationError(Dialogs& dialogs, const QString& description, const QString& location,
                          int label) {
    dialogs.message(ComposeApplicationError(description, location, label), ApplicationErrorTitle,
                    Dialogs::Icon::Exclamation);
}

} // namespace flintvale
