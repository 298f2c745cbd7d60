/*
 * Turns the records here, the server's view and the last sync's state into one PlannedItem per
 * event, without touching the disk or the network. Items from the state are decided first: each
 * gets one judgement for this side (found whole, edited under its key, or gone) and one for the
 * server (contents changed, deleted, or neither). Events new on the server come next, then local
 * records that no earlier pass claimed. A shared claimed vector gives each local record to at most
 * one item, so the order of these passes decides which item a record joins.
 */
#include "exchange/sync_plan.h"

#include <QMultiHash>
#include <QSet>

namespace rupa::exchange {

namespace {

// One side of one item since the last sync.
enum class Side { Unchanged, Changed, Deleted };

// Claims the unclaimed local records of hashes, all or none.
std::optional<std::vector<int>> claimAll(const std::vector<QByteArray>& hashes,
                                         const QMultiHash<QByteArray, int>& byHash,
                                         std::vector<bool>& claimed) {
    // Nothing is marked claimed until every hash has found a record, so a failed call leaves
    // claimed as it was.
    std::vector<int> got;
    for (const QByteArray& h : hashes) {
        int found = -1;
        for (auto it = byHash.constFind(h); it != byHash.cend() && it.key() == h; ++it) {
            // Each hash needs a record of its own: for hashes {A, A} with one unclaimed record of
            // hash A, the second lookup finds only the index already in got, so the call gives
            // nullopt.
            if (!claimed[size_t(*it)] && std::find(got.begin(), got.end(), *it) == got.end()) {
                found = *it;
                break;
            }
        }
        if (found < 0)
            return std::nullopt;
        got.push_back(found);
    }
    for (int i : got)
        claimed[size_t(i)] = true;
    return got;
}

// The text up to its first CRLF, or all of it when it has none; used to name a conflict.
QString firstLine(const OneData& r) {
    const qsizetype end = r.Naiyou.indexOf(QLatin1String("\r\n"));
    return end < 0 ? r.Naiyou : r.Naiyou.left(end);
}

// Appends in the order of picked, so localKeys and localHashes stay parallel.
void takeLocal(PlannedItem& p, const std::vector<LocalRecord>& local, const std::vector<int>& picked) {
    for (int i : picked) {
        p.localKeys.push_back(local[size_t(i)].key);
        p.localHashes.push_back(local[size_t(i)].hash);
    }
}

} // namespace

QString conflictMark() {
    return QStringLiteral("【サーバー側の版】");
}

SyncPlan planSync(const std::vector<LocalRecord>& local, const ServerView& server, const SyncState& state,
                  const std::function<QString()>& newUid, const QString& calendarPath) {
    SyncPlan plan;
    // Several records can share a hash, hence the multi-hash; for a repeated key, byKey keeps the
    // last index inserted.
    QMultiHash<QByteArray, int> byHash;
    QHash<QString, int> byKey;
    for (size_t i = 0; i < local.size(); ++i) {
        byHash.insert(local[i].hash, int(i));
        byKey.insert(local[i].key, int(i));
    }
    std::vector<bool> claimed(local.size(), false);
    const QSet<QString> deletedThere(server.deleted.begin(), server.deleted.end());
    QSet<QString> known;

    // A fresh event for the server: a new uid and Create. The href is plain concatenation, so
    // "/cal/" and "u1" give "/cal/u1.ics".
    const auto newItem = [&](const OneData& record) {
        PlannedItem p;
        p.state.uid = newUid();
        p.state.href = calendarPath + p.state.uid + QStringLiteral(".ics");
        p.state.hashes = {recordHash(record)};
        p.remote = PlannedItem::Remote::Create;
        p.pushRecord = record;
        return p;
    };

    for (const SyncItem& s : state.items) {
        known.insert(s.href);
        PlannedItem p;
        p.state = s;
        // Here: all its records as they were, else its one record edited under its key, else gone.
        Side here = Side::Deleted;
        int edited = -1;
        // The whole item is looked for first. Only when that fails is a one-record item looked for
        // under its key, because a record whose text was edited keeps its key but gets another
        // hash.
        if (auto picked = claimAll(s.hashes, byHash, claimed)) {
            here = Side::Unchanged;
            takeLocal(p, local, *picked);
        } else if (s.hashes.size() == 1 && !s.keys.empty() && byKey.contains(s.keys.front()) &&
                   !claimed[size_t(byKey.value(s.keys.front()))]) {
            edited = byKey.value(s.keys.front());
            claimed[size_t(edited)] = true;
            here = Side::Changed;
            takeLocal(p, local, {edited});
        } else if (s.hashes.size() > 1) {
            // An event spelled out as several records: the ones left stay as they are.
            std::vector<int> left;
            // Each hash is claimed alone, so the records still here stay with this item even when
            // others are gone or edited; if none is left, the item stays Deleted.
            for (const QByteArray& h : s.hashes) {
                if (auto one = claimAll({h}, byHash, claimed))
                    left.push_back(one->front());
            }
            if (!left.empty()) {
                here = Side::Unchanged;
                takeLocal(p, local, left);
                if (left.size() != s.hashes.size())
                    p.note = QStringLiteral("an event the server holds as one is several records here; "
                                            "a change to some of them stays here");
            }
        }
        // There: changed when its contents differ from the state's, not merely its ETag.
        Side there = Side::Unchanged;
        const auto found = server.items.constFind(s.href);
        if (found != server.items.cend()) {
            // Contents that were not fetched count as unchanged. The ETag is taken in any case, so
            // later requests carry the server's current one.
            if (found->fetched && found->hashes != s.hashes)
                there = Side::Changed;
            p.state.etag = found->etag;
        } else if (deletedThere.contains(s.href) || server.complete) {
            there = Side::Deleted;
        }

        // found is dereferenced only where there is Changed, which requires it to have been found.
        // Unchanged on both sides matches no branch and keeps only the refreshed ETag.
        if (here == Side::Unchanged && there == Side::Changed) {
            p.local = PlannedItem::Local::Replace;
            p.serverRecords = found->records;
            p.state.hashes = found->hashes;
        } else if (here == Side::Changed && there == Side::Unchanged) {
            p.remote = PlannedItem::Remote::Update;
            p.ifMatch = p.state.etag;
            p.pushRecord = local[size_t(edited)].record;
            p.state.hashes = {local[size_t(edited)].hash};
            p.state.keys = {local[size_t(edited)].key};
        } else if (here == Side::Changed && there == Side::Changed) {
            if (found->hashes == std::vector<QByteArray>{local[size_t(edited)].hash}) {
                p.state.hashes = found->hashes; // the same edit on both sides
            } else {
                // Both kept: ours stays and goes to the server; theirs comes here as a marked copy.
                p.remote = PlannedItem::Remote::Update;
                p.ifMatch = found->etag;
                p.pushRecord = local[size_t(edited)].record;
                p.state.hashes = {local[size_t(edited)].hash};
                p.state.keys = {local[size_t(edited)].key};
                p.conflict = true;
                plan.conflicts.push_back(firstLine(p.pushRecord));
                for (OneData copy : found->records) {
                    copy.Naiyou = conflictMark() + copy.Naiyou;
                    PlannedItem c = newItem(copy);
                    c.local = PlannedItem::Local::Add;
                    c.serverRecords = {copy};
                    plan.items.push_back(std::move(c));
                }
            }
        } else if (here == Side::Deleted && there == Side::Unchanged) {
            p.remote = PlannedItem::Remote::Delete;
            p.ifMatch = p.state.etag;
            p.dropState = true;
        } else if (here == Side::Deleted && there == Side::Changed) {
            p.local = PlannedItem::Local::Add; // changed there since: it comes back
            p.serverRecords = found->records;
            p.state.hashes = found->hashes;
        } else if (here == Side::Unchanged && there == Side::Deleted) {
            p.local = PlannedItem::Local::Remove;
            p.dropState = true;
        } else if (here == Side::Changed && there == Side::Deleted) {
            // Sent again under the same href with no ETag, since the server's copy is gone.
            p.remote = PlannedItem::Remote::Create; // edited here since: it goes back
            p.pushRecord = local[size_t(edited)].record;
            p.state.etag.clear();
            p.state.hashes = {local[size_t(edited)].hash};
            p.state.keys = {local[size_t(edited)].key};
        } else if (here == Side::Deleted && there == Side::Deleted) {
            p.dropState = true;
        }
        // With no local step planned, the keys actually found win when their count differs. A
        // state without keys gets them, and a multi-record event found only in part keeps just the
        // keys still here.
        if (p.state.keys.size() != p.localKeys.size() && p.local == PlannedItem::Local::None)
            p.state.keys = p.localKeys;
        plan.items.push_back(std::move(p));
    }

    // New on the server: the same contents here (an earlier sync that was cut
    // short, or the other computer's share) are the same item; else they come here.
    for (auto it = server.items.cbegin(); it != server.items.cend(); ++it) {
        // hrefs already decided above are skipped, as are items without fetched contents, which
        // can be neither matched nor added.
        if (known.contains(it.key()) || !it->fetched || it->hashes.empty())
            continue;
        PlannedItem p;
        p.state.uid = it->uid;
        p.state.href = it.key();
        p.state.etag = it->etag;
        p.state.hashes = it->hashes;
        // Identical records here are taken as this event: the state records the match and nothing
        // moves.
        if (auto picked = claimAll(it->hashes, byHash, claimed)) {
            takeLocal(p, local, *picked);
            p.state.keys = p.localKeys;
        } else {
            p.local = PlannedItem::Local::Add;
            p.serverRecords = it->records;
        }
        plan.items.push_back(std::move(p));
    }

    // New here.
    for (size_t i = 0; i < local.size(); ++i) {
        // Whatever no earlier pass claimed is new here and is created on the server.
        if (claimed[i])
            continue;
        PlannedItem p = newItem(local[i].record);
        p.localKeys = {local[i].key};
        p.localHashes = {local[i].hash};
        p.state.keys = {local[i].key};
        plan.items.push_back(std::move(p));
    }
    return plan;
}

} // namespace rupa::exchange
