#pragma once
// The decision of a sync, apart from the network and the disk: the records
// here, what the server has changed and the state of the last sync give a
// plan, item by item. Created, changed and deleted are decided against the
// state, never by comparing the two sides alone; an item both sides changed
// keeps both versions; a deletion crosses over only for an item the other
// side last saw unchanged.
#include "exchange/sync_state.h"

#include <QHash>
#include <functional>
#include <vector>

namespace rupa::exchange {

struct LocalRecord {
    QString key;
    QByteArray hash;
    OneData record;
};

// An event on the server as this sync knows it.
struct ServerItem {
    QByteArray etag;
    bool fetched = false;           // records below hold its contents
    std::vector<OneData> records;   // its contents as records
    std::vector<QByteArray> hashes; // their hashes
    QString uid;
};

struct ServerView {
    bool complete = false;            // items lists every event (else only the changed ones)
    QHash<QString, ServerItem> items; // href → changed or new (all when complete)
    std::vector<QString> deleted;     // hrefs gone (when not complete)
};

struct PlannedItem {
    SyncItem state; // the state to keep once every step below has succeeded
    enum class Remote { None, Create, Update, Delete } remote = Remote::None;
    QByteArray ifMatch; // the ETag the server must still have (Update, Delete)
    OneData pushRecord; // what goes to the server (Create, Update)
    enum class Local { None, Replace, Remove, Add } local = Local::None;
    std::vector<QString> localKeys;      // the records here the step replaces or removes …
    std::vector<QByteArray> localHashes; // … as they must still be
    std::vector<OneData> serverRecords;  // what comes here (Replace, Add)
    bool dropState = false;              // the item is gone on both sides
    bool conflict = false;               // the server's version was kept as a marked copy
    QString note;                        // why something was not done
};

struct SyncPlan {
    std::vector<PlannedItem> items;
    std::vector<QString> conflicts; // the first lines of items both sides changed
};

// The text put before the server's version of an item both sides changed.
QString conflictMark();

// newUid makes the identity of an event first made here.
SyncPlan planSync(const std::vector<LocalRecord>& local, const ServerView& server, const SyncState& state,
                  const std::function<QString()>& newUid, const QString& calendarPath);

} // namespace rupa::exchange
