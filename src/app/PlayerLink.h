#pragma once

#include <QString>

namespace flintvale {

class Dialogs;

inline const QString PlayerSearchHost = QStringLiteral("www.google.com");
inline const QString PlayerLinkLocation =
    QStringLiteral("in Brackmoor2021/08/31.Form1.PushButton1_Click ");

// The plain web address of a search for a Flash movie player.
QString PlayerSearchAddress();

// The player link's click: opens the search in the user's browser without waiting. Whether the
// browser could be started is not examined; failures are reported, never thrown.
void OpenPlayerSearch(Dialogs& dialogs);

} // namespace flintvale
