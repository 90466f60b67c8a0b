/*
 * Takes and names the lock on the joined PDF file. take tries the lock once and writes this
 * process's id as the holder note. A lock error or a held lock becomes the message the run ends
 * with.
 */
#include "JoinedFileLock.h"

#include "ConversionMessages.h"
#include "platform/PlatformError.h"

#include <QCoreApplication>

namespace flintvale {

JoinedFileLock::JoinedFileLock(const QString& joined)
    : m_joined(joined)
    , m_lock(joined + QStringLiteral(".lock")) {}

QString JoinedFileLock::take() {
    // Another run reads this note back through holderNote and shows it in parentheses, as "process
    // 4812".
    const QByteArray self =
        QStringLiteral("process %1").arg(QCoreApplication::applicationPid()).toUtf8();
    try {
        if (m_lock.tryLock(self))
            return {};
    } catch (const PlatformError& error) {
        return messages::ConversionFailed(
            {{QStringLiteral("The joined PDF file could not be locked"), error.description()}});
    }
    // The note is trimmed, so a note that is empty or only whitespace gives the message without
    // parentheses.
    return InUse(m_joined, QString::fromUtf8(m_lock.holderNote()).trimmed());
}

QString JoinedFileLock::InUse(const QString& joined, const QString& holder) {
    const QString who = holder.isEmpty()
                            ? QStringLiteral("Another Flintvale window")
                            : QStringLiteral("Another Flintvale window (%1)").arg(holder);
    return who + QStringLiteral(" is converting many to one through ") + joined +
           QStringLiteral(".\r\rPlease start again when it has finished.");
}

} // namespace flintvale
