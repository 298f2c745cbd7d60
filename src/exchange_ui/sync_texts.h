#pragma once
// What a finished sync tells the user, as finished texts: the secretary's
// short line when something arrived, a message for a conflict or an error,
// and one line for the server window's status.
#include "exchange/caldav_sync.h"
#include "exchange_ui/sync_center.h"

#include <QString>

namespace rupa {

struct SyncTold {
    QString line;    // the secretary's line; empty: she says nothing
    QString message; // a message box; empty: none
    QString status;  // the server window's status line
};

// lastError: the error this type's previous sync ended with (an error the
// clock or a save keeps meeting is told only the first time).
SyncTold composeSyncTold(const QString& typeName, const exchange::SyncOutcome& outcome, SyncReason reason,
                         const QString& lastError);

// The connection test's outcome for the window.
QString probeStatus(const exchange::CalDavProbe& probe);

inline const QString kLineFromServer = QStringLiteral("サーバーから予定が届きました。");

} // namespace rupa
