#pragma once
// What both sides held after the last sync of one data file, kept beside it
// (".<file name>.caldav", JSON in UTF-8): which records make which event on
// the server, under which href and ETag, and the server's sync token. A
// record is known by a hash of its stored fields (its date code without the
// group number), and by its key as a second clue: a record whose text or
// times were edited keeps its key and so stays the same event; one whose date
// was changed is another record (the old event is deleted, a new one made).
// Two computers that share the data file share this file too, so neither
// makes the other's events again.
#include "data/one_data.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace rupa::exchange {

struct SyncItem {
    QString uid;
    QString href;                   // as the server writes it (a decoded path)
    QByteArray etag;                // the server's ETag at the last sync
    std::vector<QByteArray> hashes; // the records' hashes at the last sync, in order
    std::vector<QString> keys;      // their keys in the data file then
};

struct SyncState {
    QString calendarUrl;     // the state belongs to this calendar; another one starts afresh
    QString calendarAddress; // the address the calendar was found from
    QString token;           // the sync token; empty: list everything next time
    std::vector<SyncItem> items;
};

QString syncStatePath(const QString& dataFilePath);
// nullopt with error set when the file is there but cannot be read; an
// absent file is an empty state.
std::optional<SyncState> readSyncState(const QString& path, QString* error);
// Through the checked file layer: the old state stays whole when this fails.
QString writeSyncState(const QString& path, const SyncState& state);

// The hash a record is known by (its date code without ": n").
QByteArray recordHash(const OneData& record);
QString baseKey(const QString& key);

} // namespace rupa::exchange
