// One sync of a schedule data file with its calendar: read the records and
// the state, ask the server what changed, plan, carry the plan out on the
// server, then here (under the data file's lock, a backup generation first),
// and keep the state of what succeeded.
#include "exchange/caldav_sync.h"

#include "app/globals.h"
#include "data/data_file.h"
#include "data/data_set.h"
#include "exchange/caldav_client.h"
#include "exchange/ics_export.h"
#include "exchange/ics_import.h"
#include "exchange/sync_plan.h"
#include "exchange/sync_state.h"
#include "platform/clock.h"
#include "platform/file_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace rupa::exchange {

namespace {

// The record as the one event of a calendar, under the item's own UID (the
// export's UID follows the record's key, which an edit of the date changes).
QByteArray eventOf(const QString& typeName, const OneData& record, const QString& uid) {
    DATACLASS file;
    file.SymbolName = typeName;
    file.TypeName = kTypeSchedules;
    file.addLoadedRecord(std::make_shared<OneData>(record));
    IcsExportInput in;
    in.files = {&file};
    in.horizon = defaultHorizon(platform::clock().today());
    in.stamp = platform::clock().now();
    in.dayOccurrences = [&file](const QDate& d) { return file.GetAllYotei(d); };
    IcsExport out = exportIcs(in);
    if (out.events != 1)
        return {};
    const qsizetype at = out.bytes.indexOf("\r\nUID:");
    if (at < 0)
        return {};
    const qsizetype end = out.bytes.indexOf("\r\n", at + 2);
    out.bytes.replace(at + 2, end - at - 2, "UID:" + uid.toUtf8());
    return out.bytes;
}

QString uidIn(const QByteArray& ics) {
    const qsizetype at = ics.indexOf("\nUID:");
    if (at < 0)
        return {};
    const qsizetype end = ics.indexOf('\n', at + 1);
    return QString::fromUtf8(ics.mid(at + 5, end - at - 5)).trimmed();
}

QString firstLine(const QString& text) {
    const qsizetype end = text.indexOf(QLatin1String("\r\n"));
    return end < 0 ? text : text.left(end);
}

// Reads the data file under its lock without changing it: a change that is
// refused leaves the file as it is and the records as they are on the disk.
QString readLocal(DATACLASS& file) {
    const SaveResult r = file.Commit([](DATACLASS&) { return ChangeResult::Refused; });
    if (r.status == SaveResult::Status::Refused)
        return {};
    if (r.status == SaveResult::Status::Busy)
        return QStringLiteral("the data file is being saved; try again");
    return r.message;
}

struct Run {
    const SyncRequest& request;
    SyncOutcome out;
    CalDavClient client;
    QUrl calendar;
    SyncState state;
    QString statePath;
    DATACLASS file;
    bool everythingDone = true;
    explicit Run(const SyncRequest& r) : request(r), client(r.account.user, r.password, r.timeoutMs) {
        client.setCancel(r.cancel);
    }
};

// The server's changed and new events, fetched where the state does not know
// their ETag. An event no record can be made of is left out and told.
std::optional<ServerView> serverView(Run& run, const ServerListing& listing) {
    ServerView view;
    view.complete = listing.complete;
    view.deleted = listing.deleted;
    QHash<QString, const SyncItem*> known;
    for (const SyncItem& s : run.state.items)
        known.insert(s.href, &s);
    std::vector<QString> wanted;
    for (auto it = listing.items.cbegin(); it != listing.items.cend(); ++it) {
        ServerItem item;
        item.etag = it.value();
        const SyncItem* s = known.value(it.key());
        if (!s || s->etag != it.value())
            wanted.push_back(it.key());
        view.items.insert(it.key(), item);
    }
    QHash<QString, CalDavClient::Fetched> fetched;
    if (const QString error = run.client.fetch(run.calendar, wanted, fetched); !error.isEmpty()) {
        run.out.error = error;
        return std::nullopt;
    }
    const IcsHorizon horizon = defaultHorizon(platform::clock().today());
    for (const QString& href : wanted) {
        const auto f = fetched.constFind(href);
        if (f == fetched.cend()) {
            run.everythingDone = false; // gone between the listing and the fetch: next time
            view.items.remove(href);
            continue;
        }
        const IcsImportResult imported = planIcsImport(f->data, horizon);
        ServerItem& item = view.items[href];
        if (!f->etag.isEmpty())
            item.etag = f->etag;
        if (!imported.ok() || imported.plan.records.empty()) {
            run.out.notes << QStringLiteral("%1: not taken (%2)")
                                 .arg(href, imported.ok() ? QStringLiteral("no day within the horizon")
                                                          : imported.error);
            view.items.remove(href);
            continue;
        }
        item.fetched = true;
        item.uid = uidIn(f->data);
        item.records = imported.plan.records;
        for (const OneData& r : item.records)
            item.hashes.push_back(recordHash(r));
    }
    return view;
}

// Carries out the server's part of each item; false for an item whose part failed.
std::vector<bool> applyRemote(Run& run, SyncPlan& plan) {
    std::vector<bool> ok(plan.items.size(), true);
    bool offline = false;
    for (size_t i = 0; i < plan.items.size(); ++i) {
        PlannedItem& p = plan.items[i];
        if (p.remote == PlannedItem::Remote::None)
            continue;
        if (offline) {
            ok[i] = false;
            continue;
        }
        DavResponse r;
        if (p.remote == PlannedItem::Remote::Delete) {
            r = run.client.remove(run.calendar, p.state.href, p.ifMatch);
            if (r.ok() && (r.success() || r.status == 404)) {
                ++run.out.deletedThere;
                continue;
            }
        } else {
            const QByteArray ics = eventOf(run.request.typeName, p.pushRecord, p.state.uid);
            if (ics.isEmpty()) {
                ok[i] = false;
                run.out.notes << QStringLiteral("\"%1\": no day within the horizon; kept here only")
                                     .arg(firstLine(p.pushRecord.Naiyou));
                continue;
            }
            r = run.client.put(run.calendar, p.state.href, ics,
                               p.remote == PlannedItem::Remote::Update ? p.ifMatch : QByteArray());
            if (r.success()) {
                p.state.etag = r.etag;
                ++run.out.sent;
                continue;
            }
        }
        ok[i] = false;
        run.everythingDone = false;
        if (!r.ok() || r.status == 401 || r.status >= 500) {
            // No point in the rest: the server is gone or refuses us.
            run.out.error = requestError(r);
            offline = true;
        }
        // 412: the server changed it meanwhile; the next sync decides again.
    }
    return ok;
}

bool matches(const DATACLASS& f, const PlannedItem& p) {
    for (size_t k = 0; k < p.localKeys.size(); ++k) {
        const RecordPtr r = f.ColData.item(p.localKeys[k]);
        if (!r || recordHash(*r) != p.localHashes[k])
            return false;
    }
    return true;
}

// Carries out this side's part under the data file's lock; false for an item
// whose records were edited since they were read (the next sync sees them).
std::vector<bool> applyLocal(Run& run, SyncPlan& plan, const std::vector<bool>& remoteOk) {
    std::vector<bool> ok(plan.items.size(), true);
    bool any = false;
    for (const PlannedItem& p : plan.items)
        any = any || p.local != PlannedItem::Local::None;
    if (!any)
        return ok;
    const auto allFailed = [&](const QString& why) {
        for (size_t i = 0; i < plan.items.size(); ++i)
            ok[i] = plan.items[i].local == PlannedItem::Local::None;
        run.everythingDone = false;
        if (run.out.error.isEmpty())
            run.out.error = why;
        return ok;
    };
    // A backup generation of the file as it is now, before it changes.
    if (const QString error = readLocal(run.file); !error.isEmpty())
        return allFailed(error);
    const QFileInfo data(run.file.filePath());
    if (data.exists() && data.size() > 0)
        QDir().mkpath(userFolder() + QStringLiteral("BackUp"));
    if (data.exists() && data.size() > 0 && !ALLDATACLASS::BackUpOne(run.file))
        return allFailed(
            QStringLiteral("no backup of the data file could be made; nothing was written here"));

    int received = 0, removed = 0;
    const SaveResult saved = run.file.Commit([&](DATACLASS& f) {
        received = removed = 0;
        bool changed = false;
        for (size_t i = 0; i < plan.items.size(); ++i) {
            PlannedItem& p = plan.items[i];
            ok[i] = true;
            if (p.local == PlannedItem::Local::None)
                continue;
            if (!matches(f, p)) {
                ok[i] = false;
                continue;
            }
            for (const QString& key : p.localKeys)
                f.ColData.remove(key);
            p.state.keys.clear();
            for (const OneData& r : p.serverRecords) {
                auto added = std::make_shared<OneData>(r);
                f.addLoadedRecord(added);
                p.state.keys.push_back(added->SetDate);
            }
            changed = true;
            if (p.local == PlannedItem::Local::Remove)
                ++removed;
            else
                ++received;
        }
        return changed ? ChangeResult::Applied : ChangeResult::Refused;
    });
    if (saved.status == SaveResult::Status::Refused) {
        run.everythingDone = false;
        return ok;
    }
    if (!saved.ok())
        return allFailed(saved.status == SaveResult::Status::Busy
                             ? QStringLiteral("the data file is being saved; try again")
                             : saved.message);
    run.out.localRewritten = true;
    run.out.received += received;
    run.out.deletedHere += removed;
    for (bool b : ok)
        run.everythingDone = run.everythingDone && b;
    return ok;
}

// A side that holds nothing although the last sync left items on both is far
// more likely a server that lost its calendar, or a data file that was
// replaced, than a user who deleted everything: the sync stops rather than
// deleting every item on the other side.
QString emptiedSide(const SyncState& state, const ServerListing& listing,
                    const std::vector<LocalRecord>& local) {
    if (state.items.size() < 2)
        return {};
    if (listing.complete && listing.items.isEmpty() && !local.empty())
        return QStringLiteral(
                   "the calendar on the server is empty, although %1 events were in step with it; "
                   "nothing was deleted here. To send every record again, remove the sync state %2")
            .arg(state.items.size())
            .arg(QStringLiteral("(the .caldav file beside the data file)"));
    if (local.empty() && !(listing.complete && listing.items.isEmpty()))
        return QStringLiteral(
                   "the data file holds no records, although %1 were in step with the server; nothing "
                   "was deleted on the server. Delete the events there, or remove the sync state (the "
                   ".caldav file beside the data file) to take them all back")
            .arg(state.items.size());
    return {};
}

} // namespace

SyncOutcome syncDataType(const SyncRequest& request) {
    Run run(request);
    SyncOutcome& out = run.out;
    if (const QString refused = refusedAddress(QUrl(request.account.url)); !refused.isEmpty()) {
        out.error = refused;
        return out;
    }
    QString path = request.dataFilePath;
    if (QFileInfo(path).isRelative() && !request.listFolder.isEmpty())
        path = request.listFolder + path;
    const QFileInfo info(path);
    run.file.SETUP(request.typeName, info.fileName(), info.absolutePath() + QLatin1Char('/'), 0,
                   kTypeSchedules);
    run.statePath = syncStatePath(info.absoluteFilePath());

    // One sync of a file at a time, also across computers sharing it.
    platform::FileLock syncLock(run.statePath);
    if (syncLock.tryLock() != platform::FileLock::Result::Locked) {
        out.error = QStringLiteral("another sync of this data file is running");
        return out;
    }
    if (const QString error = readLocal(run.file); !error.isEmpty()) {
        out.error = error;
        return out;
    }
    QString error;
    auto state = readSyncState(run.statePath, &error);
    if (!state) {
        out.error = error;
        return out;
    }
    run.state = std::move(*state);
    // The calendar found last time under this very address needs no search.
    if (!run.state.calendarUrl.isEmpty() && run.state.calendarAddress == request.account.url) {
        run.calendar = QUrl(run.state.calendarUrl);
    } else {
        std::optional<QUrl> calendar = run.client.findCalendar(QUrl(request.account.url), &error);
        if (!calendar) {
            out.error = error;
            out.requests = run.client.requests();
            return out;
        }
        run.calendar = *calendar;
    }
    if (run.state.calendarUrl != run.calendar.toString())
        run.state = SyncState{run.calendar.toString(), request.account.url, {}, {}};

    const ServerListing listing = run.client.changesSince(run.calendar, run.state.token);
    if (!listing.error.isEmpty()) {
        out.error = listing.error;
        out.requests = run.client.requests();
        return out;
    }
    std::optional<ServerView> view = serverView(run, listing);
    if (!view) {
        out.requests = run.client.requests();
        return out;
    }
    std::vector<LocalRecord> local;
    local.reserve(size_t(run.file.ColData.count()));
    for (qsizetype i = 0; i < run.file.ColData.count(); ++i) {
        const RecordPtr r = run.file.ColData.at(i);
        local.push_back(LocalRecord{run.file.ColData.keyAt(i), recordHash(*r), *r});
    }
    if (const QString emptied = emptiedSide(run.state, listing, local); !emptied.isEmpty()) {
        out.error = emptied;
        out.requests = run.client.requests();
        return out;
    }
    SyncPlan plan = planSync(
        local, *view, run.state,
        [] { return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("-rupa"); },
        run.calendar.path().endsWith(QLatin1Char('/')) ? run.calendar.path()
                                                       : run.calendar.path() + QLatin1Char('/'));

    const std::vector<bool> remoteOk = applyRemote(run, plan);
    std::vector<bool> localOk(plan.items.size(), true);
    // Nothing here follows a server that stopped answering: the state keeps what was done.
    if (out.error.isEmpty())
        localOk = applyLocal(run, plan, remoteOk);
    else
        localOk.assign(plan.items.size(), false);

    // The state keeps each item as its last step left it.
    QHash<QString, SyncItem> before;
    for (const SyncItem& s : run.state.items)
        before.insert(s.href, s);
    SyncState next{run.calendar.toString(), request.account.url, run.state.token, {}};
    for (size_t i = 0; i < plan.items.size(); ++i) {
        PlannedItem& p = plan.items[i];
        const bool planLocal = p.local != PlannedItem::Local::None;
        const bool done = remoteOk[i] && (!planLocal || localOk[i]);
        if (!p.note.isEmpty())
            out.notes << p.note;
        if (p.conflict)
            out.conflicts.push_back(SyncConflict{
                firstLine(p.pushRecord.Naiyou),
                QStringLiteral("changed here and on the server: both kept, the server's version as a copy "
                               "marked %1")
                    .arg(conflictMark())});
        if (done) {
            if (!p.dropState)
                next.items.push_back(p.state);
            continue;
        }
        if (before.contains(p.state.href))
            next.items.push_back(before.value(p.state.href));
    }
    // The new token only when nothing is left over: else the same changes are listed again.
    if (run.everythingDone && out.error.isEmpty() && !listing.token.isEmpty())
        next.token = listing.token;
    if (const QString written = writeSyncState(run.statePath, next);
        !written.isEmpty() && out.error.isEmpty())
        out.error = written;
    out.requests = run.client.requests();
    out.converged = out.error.isEmpty() && run.everythingDone;
    return out;
}

CalDavProbe testCalDavConnection(const CalDavAccount& account, const QString& password) {
    CalDavProbe probe;
    const QUrl url(account.url);
    if (const QString refused = refusedAddress(url); !refused.isEmpty()) {
        probe.message = refused;
        return probe;
    }
    CalDavClient client(account.user, password, 15000);
    QString error, name;
    const std::optional<QUrl> calendar = client.findCalendar(url, &error, &name);
    probe.httpStatus = client.lastStatus();
    if (!calendar) {
        probe.message = error;
        return probe;
    }
    probe.ok = true;
    probe.calendarUrl = calendar->toString();
    probe.calendarName = name;
    probe.message = name.isEmpty() ? QStringLiteral("connected: the calendar at %1").arg(probe.calendarUrl)
                                   : QStringLiteral("connected: calendar \"%1\"").arg(name);
    return probe;
}

} // namespace rupa::exchange
