/*
 * Turns a finished sync's outcome, or a connection test's probe, into the texts the user sees.
 * composeSyncTold always fills the status line, fills the secretary's line when anything arrived,
 * and builds the message from a success or error part followed by any conflict list.
 */
#include "exchange_ui/sync_texts.h"

namespace rupa {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString quoted(const QString& typeName) {
    return QStringLiteral("「") + typeName + QStringLiteral("」");
}
} // namespace

SyncTold composeSyncTold(const QString& typeName, const exchange::SyncOutcome& outcome, SyncReason reason,
                         const QString& lastError) {
    SyncTold told;
    // Deletions made here count as arrivals: 2 received and 1 deleted here gives 3, so the
    // secretary speaks; items only sent never make her speak.
    const int arrived = outcome.received + outcome.deletedHere;
    if (arrived > 0)
        told.line = kLineFromServer;

    if (!outcome.ok()) {
        told.status = QStringLiteral("同期できませんでした: ") + outcome.error;
        // A clock or after-save sync meeting the same error as lastError gets no message; the
        // status line still shows the error.
        if (reason == SyncReason::User || outcome.error != lastError)
            told.message = quoted(typeName) + QStringLiteral("をサーバーと同期できませんでした。") + kCrLf +
                           outcome.error;
    } else {
        told.status = QStringLiteral("同期しました（届いた予定 ") + QString::number(outcome.received) +
                      QStringLiteral("件、送った予定 ") + QString::number(outcome.sent) +
                      QStringLiteral("件、消えた予定 ") +
                      QString::number(outcome.deletedHere + outcome.deletedThere) + QStringLiteral("件）");
        // On success only a user's sync gets a message, and only without conflicts; otherwise the
        // conflict text below becomes the whole message.
        if (reason == SyncReason::User && outcome.conflicts.empty())
            told.message = quoted(typeName) + QStringLiteral("をサーバーと同期しました。") + kCrLf +
                           told.status.mid(QStringLiteral("同期しました").size());
    }
    if (!outcome.conflicts.empty()) {
        QString text = quoted(typeName) +
                       QStringLiteral("の予定のうち次のものは、このコンピューターとサーバーの両方で"
                                      "変えられていました。") +
                       kCrLf + QStringLiteral("両方を残し、サーバーの方は印を付けた写しにしました。") + kCrLf;
        for (const exchange::SyncConflict& c : outcome.conflicts)
            text += kCrLf + QStringLiteral("・") +
                    (c.summary.isEmpty() ? QStringLiteral("（題名なし）") : c.summary);
        // An error part and the conflict list are joined by a blank line.
        told.message = told.message.isEmpty() ? text : told.message + kCrLf + kCrLf + text;
    }
    return told;
}

QString probeStatus(const exchange::CalDavProbe& probe) {
    if (probe.ok) {
        QString s = QStringLiteral("つながりました");
        if (!probe.calendarName.isEmpty())
            s += QStringLiteral("（カレンダー「") + probe.calendarName + QStringLiteral("」）");
        return s + QStringLiteral("。");
    }
    return QStringLiteral("つながりませんでした: ") + probe.message;
}

} // namespace rupa
