/*
 * Builds the search address and opens it, each in its own guarded step, so a failure is reported
 * under its label instead of escaping the click.
 */
#include "PlayerLink.h"

#include "support/Dialogs.h"
#include "support/StepGuard.h"

namespace flintvale {

QString PlayerSearchAddress() {
    return QStringLiteral("http://") + PlayerSearchHost +
           QStringLiteral("/search?as_q=flash+movie+player+1.5");
}

void OpenPlayerSearch(Dialogs& dialogs) {
    StepGuard guard(dialogs, PlayerLinkLocation);
    QString address;
    guard.step(100, [&] { address = PlayerSearchAddress(); });
    guard.step(102, [&] { dialogs.openInShell(address); });
}

} // namespace flintvale
