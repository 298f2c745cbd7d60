// The sync's decisions, without a network: each combination of what this
// side and the server did to an item since the last sync.
#include "exchange/sync_plan.h"

#include "data/date_code.h"

#include <gtest/gtest.h>

namespace rupa::exchange {
namespace {

using Remote = PlannedItem::Remote;
using Local = PlannedItem::Local;

// Every record built here is a one-time record on 1 July 2026, so two records differ only in their
// text: "old" is the text as last synced, and "new", "ours" and "theirs" mark an edit.
OneData rec(const QString& text) {
    OneData r;
    r.SetDate = codeOnce(2026, 7, 1);
    r.Naiyou = text;
    return r;
}

// This side's copy of a record as the planner sees it: its date code, its hash and the record
// itself.
LocalRecord here(const QString& text) {
    const OneData r = rec(text);
    return LocalRecord{r.SetDate, recordHash(r), r};
}

// The server's copy of one event: its ETag, marked as fetched, holding one record with that
// record's hash beside it.
ServerItem there(const QString& text, const QByteArray& etag) {
    ServerItem s;
    s.etag = etag;
    s.fetched = true;
    s.records = {rec(text)};
    s.hashes = {recordHash(s.records.front())};
    return s;
}

// The one event the last sync knew; each case either puts the server's copy under this href or
// lists the href as deleted.
const QString kHref = QStringLiteral("/alice/cal/one.ics");

// The state after the last sync: item "one" at kHref with ETag "e1", holding the record "old" by
// its hash and date code, against which every case's two sides are judged.
SyncState lastSync() {
    SyncState state;
    state.items.push_back(SyncItem{QStringLiteral("one"),
                                   kHref,
                                   "\"e1\"",
                                   {recordHash(rec(QStringLiteral("old")))},
                                   {rec(QStringLiteral("old")).SetDate}});
    return state;
}

// The name generator's counter starts at zero on each call, so the first name it hands out is
// new1, which is why the conflict test expects /alice/cal/new1.ics under the collection path
// passed last.
SyncPlan plan(const std::vector<LocalRecord>& local, const ServerView& server) {
    int n = 0;
    return planSync(
        local, server, lastSync(), [&] { return QStringLiteral("new%1").arg(++n); },
        QStringLiteral("/alice/cal/"));
}

struct Case {
    const char* name;
    std::optional<QString> local;  // the record here now; nullopt: deleted here
    std::optional<QString> server; // the event there now; nullopt: deleted there
    QByteArray etag;               // its ETag
    Remote remote;
    Local localStep;
    bool dropState;
};

TEST(SyncPlan, EachSideChangedAgainstTheLastSync) {
    const Case cases[] = {
        {"nothing changed", QStringLiteral("old"), QStringLiteral("old"), "\"e1\"", Remote::None, Local::None,
         false},
        {"only the ETag changed", QStringLiteral("old"), QStringLiteral("old"), "\"e2\"", Remote::None,
         Local::None, false},
        {"edited here", QStringLiteral("new"), QStringLiteral("old"), "\"e1\"", Remote::Update, Local::None,
         false},
        {"edited there", QStringLiteral("old"), QStringLiteral("new"), "\"e2\"", Remote::None, Local::Replace,
         false},
        {"the same edit on both", QStringLiteral("new"), QStringLiteral("new"), "\"e2\"", Remote::None,
         Local::None, false},
        {"deleted here", std::nullopt, QStringLiteral("old"), "\"e1\"", Remote::Delete, Local::None, true},
        {"deleted here, edited there", std::nullopt, QStringLiteral("new"), "\"e2\"", Remote::None,
         Local::Add, false},
        {"deleted there", QStringLiteral("old"), std::nullopt, {}, Remote::None, Local::Remove, true},
        {"edited here, deleted there",
         QStringLiteral("new"),
         std::nullopt,
         {},
         Remote::Create,
         Local::None,
         false},
        {"deleted on both", std::nullopt, std::nullopt, {}, Remote::None, Local::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LocalRecord> local;
        // No local record while the last sync knew one is how a deletion on this side looks to the
        // planner.
        if (c.local)
            local.push_back(here(*c.local));
        ServerView server;
        // A server deletion is reported through the deleted list, not only by the href being
        // absent from items.
        if (c.server)
            server.items.insert(kHref, there(*c.server, c.etag));
        else
            server.deleted.push_back(kHref);
        const SyncPlan p = plan(local, server);
        ASSERT_EQ(p.items.size(), 1u);
        const PlannedItem& item = p.items.front();
        EXPECT_EQ(item.remote, c.remote);
        EXPECT_EQ(item.local, c.localStep);
        EXPECT_EQ(item.dropState, c.dropState);
        EXPECT_EQ(item.state.href, kHref);
        // Changing or deleting the server's event must carry the ETag the last sync saw, "e1",
        // whatever the server holds now.
        if (c.remote == Remote::Update || c.remote == Remote::Delete)
            EXPECT_EQ(item.ifMatch, QByteArray("\"e1\""));
        // Kept state takes the server's current ETag: in "only the ETag changed" the stored value
        // moves from "e1" to "e2" with no step on either side.
        if (!c.dropState && c.server)
            EXPECT_EQ(item.state.etag, c.etag);
        EXPECT_TRUE(p.conflicts.empty());
    }
}

TEST(SyncPlan, BothEditedKeepsBothVersionsAndMarksTheServers) {
    ServerView server;
    server.items.insert(kHref, there(QStringLiteral("theirs"), "\"e2\""));
    const SyncPlan p = plan({here(QStringLiteral("ours"))}, server);
    ASSERT_EQ(p.items.size(), 2u);
    ASSERT_EQ(p.conflicts, std::vector<QString>{QStringLiteral("ours")});
    // Ours replaces the server's event, on the condition that it is still the one we saw.
    const PlannedItem& ours = p.items[1];
    EXPECT_EQ(ours.remote, Remote::Update);
    // The condition is "e2", the ETag just fetched, not the "e1" of the last sync.
    EXPECT_EQ(ours.ifMatch, QByteArray("\"e2\""));
    EXPECT_EQ(ours.pushRecord.Naiyou, QStringLiteral("ours"));
    // Theirs comes here as a marked copy and goes to the server as an event of its own.
    const PlannedItem& copy = p.items[0];
    EXPECT_EQ(copy.local, Local::Add);
    EXPECT_EQ(copy.remote, Remote::Create);
    EXPECT_EQ(copy.serverRecords.front().Naiyou, conflictMark() + QStringLiteral("theirs"));
    // Its href comes from the generator: the first name of this call, new1, under the collection
    // path.
    EXPECT_EQ(copy.state.href, QStringLiteral("/alice/cal/new1.ics"));
}

TEST(SyncPlan, NewOnBothSidesWithTheSameContentsIsOneItem) {
    // A sync cut short after its upload, or the other computer's share of one file.
    ServerView server;
    // x matches a local record no sync has linked yet, y exists only there, and kHref is unchanged
    // since the last sync.
    server.items.insert(QStringLiteral("/alice/cal/x.ics"), there(QStringLiteral("same"), "\"x\""));
    server.items.insert(QStringLiteral("/alice/cal/y.ics"), there(QStringLiteral("theirs only"), "\"y\""));
    server.items.insert(kHref, there(QStringLiteral("old"), "\"e1\""));
    const SyncPlan p =
        plan({here(QStringLiteral("old")), here(QStringLiteral("same")), here(QStringLiteral("ours only"))},
             server);
    int creates = 0, adds = 0;
    for (const PlannedItem& item : p.items) {
        creates += item.remote == Remote::Create;
        adds += item.local == Local::Add;
        // Matched by contents, x needs nothing sent or filed either way.
        if (item.state.href == QStringLiteral("/alice/cal/x.ics")) {
            EXPECT_EQ(item.remote, Remote::None);
            EXPECT_EQ(item.local, Local::None);
        }
    }
    EXPECT_EQ(creates, 1); // "ours only"
    EXPECT_EQ(adds, 1);    // "theirs only"
    // Four items: kHref, x, y and a new one for "ours only".
    EXPECT_EQ(p.items.size(), 4u);
}

} // namespace
} // namespace rupa::exchange
