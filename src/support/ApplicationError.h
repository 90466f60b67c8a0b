#pragma once

#include <QString>

namespace flintvale {

class Dialogs;

inline const QString SupportAddress = QStringLiteral("support@kelvaro.example");
inline const QString ApplicationErrorTitle = QStringLiteral("Application Error");

// The uniform error message: description, the routine's location and the failing step's
// label, and where to send a screenshot of it.
QString ComposeApplicationError(const QString& description, const QString& location, int label);

void ShowApplicationError(Dialogs& dialogs, const QString& description, const QString& location,
                          int label);

} // namespace flintvale
