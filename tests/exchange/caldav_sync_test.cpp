// Two-way sync against a real CalDAV server (radicale, started here): two
// computers with data files of their own converge on one calendar, an event
// another client wrote arrives, and a server that misbehaves changes nothing.
#include "exchange/caldav_sync.h"

#include "data/data_file_parse.h"
#include "data/date_code.h"
#include "exchange/caldav_http.h"
#include "exchange/sync_plan.h"
#include "exchange/sync_state.h"
#include "platform/file_io.h"
#include "platform/file_lock.h"
#include "support/radicale_server.h"
#include "support/test_env.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace rupa {
namespace {

using exchange::SyncOutcome;

// The bytes every data file built here starts with. fileOf appends the records after them, so a
// file of no records is exactly these bytes.
const QByteArray kHeader("\"Ver2.15\"\r\n\r\n\r\n");

// Builds a record on the given day of July 2026 through codeOnce, with Memo derived from the text:
// rec(3, "昼食") has Naiyou "昼食" and Memo "メモ 昼食". Two calls with the same day and text give equal
// records, so a test can write the same record on both computers and have the sync see one record.
OneData rec(int day, const QString& text) {
    OneData r;
    r.SetDate = codeOnce(2026, 7, day);
    r.Naiyou = text;
    r.Memo = QStringLiteral("メモ ") + text;
    return r;
}

// Concatenates kHeader and each record's bytes in the order given. An empty vector gives a
// header-only file, which the emptied-file check in ACalendarTheServerLostDeletesNothingHere
// relies on.
QByteArray fileOf(const std::vector<OneData>& records) {
    QByteArray bytes = kHeader;
    for (const OneData& r : records)
        appendRecordBytes(bytes, r);
    return bytes;
}

// The records of a data file, each as its hash, sorted: two files hold the same
// records when these are equal, whatever their order and group numbers.
std::vector<QByteArray> recordSet(const QString& path) {
    QByteArray bytes;
    platform::readFileBytes(path, &bytes);
    const ParsedDataFile parsed = parseDataFile(bytes, false);
    std::vector<QByteArray> out;
    for (const RecordPtr& r : parsed.records)
        out.push_back(exchange::recordHash(*r));
    // Sorting drops the order, so the comparison sees a multiset: a record held twice still counts
    // twice and makes the sets differ.
    std::sort(out.begin(), out.end());
    return out;
}

// Keeps only each record's Naiyou, sorted, so checks can name the expected texts without dates or
// Memo. Because of the sort, an expected list must be given in sorted order too, which sorted()
// provides.
QStringList texts(const QString& path) {
    QByteArray bytes;
    platform::readFileBytes(path, &bytes);
    const ParsedDataFile parsed = parseDataFile(bytes, false);
    QStringList out;
    for (const RecordPtr& r : parsed.records)
        out << r->Naiyou;
    out.sort();
    return out;
}

// Takes the list by value and sorts that copy, so an initializer list can be put in the same order
// texts() returns.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// Each test gets a fresh environment, its own radicale server with one calendar "work", and two
// data file paths in separate folders. These stand for two computers that share nothing but the
// server, each with a sync state of its own.
struct CalDavSync : ::testing::Test {
    test::TestEnv env;
    test::RadicaleServer server;
    QString calendar;
    QString computerA, computerB;

    void SetUp() override {
        // The clock is pinned to noon on 2026-06-01, before the July 2026 days the records use, so
        // every run sees the same present.
        env.clock().set(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
        env.useUser(QStringLiteral("u"));
        // A fatal assertion in SetUp ends the test before its body runs, with the server's own
        // error text printed.
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        // makeCalendar gives the calendar's URL, or an empty string when it failed. That URL is
        // what sync() targets unless it is given another.
        calendar = server.makeCalendar(test::RadicaleServer::user(), QStringLiteral("work"));
        ASSERT_FALSE(calendar.isEmpty());
        // Two computers: each its own folder and data file.
        computerA = env.programFolder() + QStringLiteral("a/Schedule.his");
        computerB = env.programFolder() + QStringLiteral("b/Schedule.his");
        // Only the folders are made here; each data file is written by the test that uses it.
        QDir().mkpath(env.programFolder() + QStringLiteral("a"));
        QDir().mkpath(env.programFolder() + QStringLiteral("b"));
    }

    // Runs one complete sync of the data file against the fixture's calendar, or the given URL, as
    // the server's user, allowing 10000 ms per wait. The type name "個人" is the same in every call,
    // so both computers sync the same data type.
    SyncOutcome sync(const QString& dataFile, const QString& url = {}) {
        exchange::SyncRequest r;
        r.typeName = QStringLiteral("個人");
        r.dataFilePath = dataFile;
        r.account.url = url.isEmpty() ? calendar : url;
        r.account.user = test::RadicaleServer::user();
        r.password = test::RadicaleServer::password();
        r.timeoutMs = 10000;
        return exchange::syncDataType(r);
    }
    // Replaces the whole data file with exactly these records. A failed replace stops the calling
    // helper through ASSERT.
    void write(const QString& path, const std::vector<OneData>& records) {
        ASSERT_TRUE(platform::replaceFileBytes(path, fileOf(records)).ok());
    }
    // Syncs both computers until a round changes nothing.
    void converge() {
        // Three rounds of A then B are needed. A change B makes reaches A only in the following
        // round, and a conflict copy made in one round must still travel to the other side. An
        // ASSERT failing here returns only from converge, not from the test, though gtest still
        // marks the test failed.
        for (int round = 0; round < 3; ++round) {
            const SyncOutcome a = sync(computerA);
            ASSERT_TRUE(a.converged) << a.error.toStdString();
            const SyncOutcome b = sync(computerB);
            ASSERT_TRUE(b.converged) << b.error.toStdString();
        }
        // Hash sets are compared, so the two files may hold the same records in different orders
        // and groups.
        EXPECT_EQ(recordSet(computerA), recordSet(computerB));
    }
};

TEST_F(CalDavSync, RecordsGoToTheServerAndComeBackAsTheyWere) {
    // The first text holds a line break, so the round trip must carry multi-line text back
    // unchanged.
    write(computerA, {rec(3, QStringLiteral("会議\r\n第二会議室")), rec(3, QStringLiteral("昼食")),
                      rec(9, QStringLiteral("歯医者"))});
    const SyncOutcome a = sync(computerA);
    ASSERT_TRUE(a.converged) << a.error.toStdString();
    EXPECT_EQ(a.sent, 3);
    // A's first sync only uploads: its file stays as written, and localRewritten is false.
    EXPECT_FALSE(a.localRewritten);
    const SyncOutcome b = sync(computerB);
    ASSERT_TRUE(b.converged) << b.error.toStdString();
    EXPECT_EQ(b.received, 3);
    // B's file was never written by this test. B receives all three events and its data file is
    // written.
    EXPECT_TRUE(b.localRewritten);
    EXPECT_EQ(recordSet(computerB), recordSet(computerA));
    // Nothing more to do on either side, and no event made twice.
    const SyncOutcome again = sync(computerA);
    // A third sync sends, receives and deletes nothing on either side.
    EXPECT_EQ(again.sent + again.received + again.deletedHere + again.deletedThere, 0);
    // Counting the .ics files in radicale's storage for the calendar shows that each record became
    // exactly one event.
    EXPECT_EQ(QDir(server.storageFolder() + QStringLiteral("/collection-root/alice/work"))
                  .entryList({QStringLiteral("*.ics")}, QDir::Files)
                  .size(),
              3);
}

TEST_F(CalDavSync, EditsConflictsAndDeletionsOnBothComputersConverge) {
    write(computerA, {rec(1, QStringLiteral("一")), rec(2, QStringLiteral("二")),
                      rec(3, QStringLiteral("三")), rec(4, QStringLiteral("四"))});
    write(computerB, {rec(5, QStringLiteral("五"))});
    // A's four records and B's one meet on the server, so both computers end with five.
    converge();
    EXPECT_EQ(recordSet(computerA).size(), 5u);

    // Edits on both sides, of different records; a deletion on each side.
    write(computerA, {rec(1, QStringLiteral("一 変更A")), rec(2, QStringLiteral("二")),
                      rec(4, QStringLiteral("四")), rec(5, QStringLiteral("五"))});
    // A edits 一 and drops 三. B edits 二 and drops 四 and 五, but keeps 三. After converging only the
    // two edited records are left: each record deleted on one side is gone on both, though the
    // other side still held it unchanged.
    write(computerB,
          {rec(1, QStringLiteral("一")), rec(2, QStringLiteral("二 変更B")), rec(3, QStringLiteral("三"))});
    converge();
    EXPECT_EQ(texts(computerA), (QStringList{QStringLiteral("一 変更A"), QStringLiteral("二 変更B")}));

    // Both change one record: both versions are kept, the server's marked.
    write(computerA, {rec(1, QStringLiteral("一 A版")), rec(2, QStringLiteral("二 変更B"))});
    // Both computers now change record 1 differently. A syncs first, so the server already holds
    // "一 A版" when B's sync arrives.
    write(computerB, {rec(1, QStringLiteral("一 B版")), rec(2, QStringLiteral("二 変更B"))});
    ASSERT_TRUE(sync(computerA).converged);
    const SyncOutcome b = sync(computerB);
    ASSERT_TRUE(b.converged) << b.error.toStdString();
    // Only B's sync meets the clash, and it reports one conflict named by B's own text.
    ASSERT_EQ(b.conflicts.size(), 1u);
    EXPECT_EQ(b.conflicts[0].summary, QStringLiteral("一 B版"));
    converge();
    // After converging, both versions are on both computers: B's plain, and the server's earlier A
    // version behind conflictMark(). The list goes through sorted() because texts() sorts.
    EXPECT_EQ(texts(computerA), sorted({QStringLiteral("一 B版"), QStringLiteral("二 変更B"),
                                        exchange::conflictMark() + QStringLiteral("一 A版")}));
}

TEST_F(CalDavSync, AServerStoppedInTheMiddleLosesAndDuplicatesNothing) {
    write(computerA, {rec(1, QStringLiteral("一")), rec(2, QStringLiteral("二"))});
    converge();
    // A adds 六 and uploads it. B edits 一, but the server is stopped before B can sync.
    write(computerA,
          {rec(1, QStringLiteral("一")), rec(2, QStringLiteral("二")), rec(6, QStringLiteral("六"))});
    write(computerB, {rec(1, QStringLiteral("一 B")), rec(2, QStringLiteral("二"))});
    // B's bytes are kept here to show that the failed sync leaves the file untouched.
    const QByteArray beforeB = env.readFile(QStringLiteral("b/Schedule.his"));
    ASSERT_TRUE(sync(computerA).converged);
    server.stop();
    const SyncOutcome down = sync(computerB);
    EXPECT_FALSE(down.converged);
    EXPECT_TRUE(down.error.contains(QStringLiteral("no connection"))) << down.error.toStdString();
    EXPECT_EQ(env.readFile(QStringLiteral("b/Schedule.his")), beforeB);
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // After the restart, B's edit and A's new record both survive: the failed sync and the restart
    // lose nothing and duplicate nothing.
    converge();
    EXPECT_EQ(texts(computerB),
              (QStringList{QStringLiteral("一 B"), QStringLiteral("二"), QStringLiteral("六")}));
}

TEST_F(CalDavSync, ACalendarTheServerLostDeletesNothingHere) {
    write(computerA,
          {rec(1, QStringLiteral("一")), rec(2, QStringLiteral("二")), rec(3, QStringLiteral("三"))});
    ASSERT_TRUE(sync(computerA).converged);
    ASSERT_TRUE(sync(computerA).converged); // a token that knows the three events
    const QByteArray before = env.readFile(QStringLiteral("a/Schedule.his"));
    server.stop();
    // Wiping the storage and making the same calendar again gives a server that answers at the
    // same URL but holds no events, while A's sync state still knows three.
    ASSERT_TRUE(QDir(server.storageFolder()).removeRecursively());
    ASSERT_TRUE(server.start());
    // The URL must be equal so that the same sync state is used by the next sync.
    ASSERT_EQ(server.makeCalendar(test::RadicaleServer::user(), QStringLiteral("work")), calendar);
    const SyncOutcome lost = sync(computerA);
    // The sync refuses instead of treating three vanished events as deletions here, and A's file
    // keeps its exact bytes.
    EXPECT_FALSE(lost.converged);
    EXPECT_TRUE(lost.error.contains(QStringLiteral("the calendar on the server is empty")))
        << lost.error.toStdString();
    EXPECT_EQ(env.readFile(QStringLiteral("a/Schedule.his")), before);
    // And a data file emptied here deletes nothing there.
    ASSERT_TRUE(QFile::remove(exchange::syncStatePath(computerA)));
    ASSERT_TRUE(sync(computerA).converged);
    // A header-only file. The sync must refuse rather than delete the three events on the server,
    // which the count of .ics files confirms.
    write(computerA, {});
    const SyncOutcome emptied = sync(computerA);
    EXPECT_TRUE(emptied.error.contains(QStringLiteral("the data file holds no records")))
        << emptied.error.toStdString();
    EXPECT_EQ(QDir(server.storageFolder() + QStringLiteral("/collection-root/alice/work"))
                  .entryList({QStringLiteral("*.ics")}, QDir::Files)
                  .size(),
              3);
}

// A full disk at each write and rename of a sync (the backup, the data file,
// the state): the sync says so, the data file stays whole, and the next sync
// takes up where it stopped without making anything twice.
TEST_F(CalDavSync, AFailedWriteAtAnyPointIsTakenUpByTheNextSync) {
    write(computerA, {rec(1, QStringLiteral("一"))});
    ASSERT_TRUE(sync(computerA).converged);
    // A second client writing straight to the server, standing for another device.
    exchange::DavHttp other(test::RadicaleServer::user(), test::RadicaleServer::password(), 10000);
    // here mirrors what A's file holds, so each round writes the previous contents plus one new
    // record.
    std::vector<OneData> here = {rec(1, QStringLiteral("一"))};
    QStringList expected{QStringLiteral("一")};
    int round = 0;
    // Each kind of file operation is failed in turn at its 1st, 2nd, 3rd and later call within a
    // sync, until a sync makes fewer calls than nth. round counts across both kinds, so uids and
    // texts stay unique: if Write took rounds 1 to 5, the first Rename round is round 6.
    for (const platform::FileOp op : {platform::FileOp::Write, platform::FileOp::Rename}) {
        int points = 0;
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(nth);
            ++round;
            // Something new on each side.
            here.push_back(rec(10, QStringLiteral("ここ %1").arg(round)));
            write(computerA, here);
            // Each round also puts one new event on the server under a fresh UID, so an
            // interrupted sync has work pending on both sides.
            const QString uid = QStringLiteral("other-%1").arg(round);
            const QByteArray ics =
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\nUID:" + uid.toUtf8() +
                "\r\nDTSTAMP:20260601T000000Z\r\nDTSTART;VALUE=DATE:20260720\r\nSUMMARY:向こう " +
                QByteArray::number(round) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
            ASSERT_TRUE(other.send("PUT", QUrl(calendar + uid + QStringLiteral(".ics")), ics).success());
            // expected gains both new texts and never loses one, since nothing is deleted in this
            // test.
            expected << QStringLiteral("ここ %1").arg(round) << QStringLiteral("向こう %1").arg(round);

            SyncOutcome failed;
            bool hit = false;
            {
                // The faults apply only inside this block, so the recovering sync after it runs
                // without them.
                platform::ScopedFileFaults faults;
                // The nth call of op during this sync fails with ENOSPC, as on a full disk.
                platform::FileFaults::failAt(op, nth, ENOSPC);
                failed = sync(computerA);
                // If the sync made fewer than nth calls of op, the fault never fired. That round
                // still checks the results, and then ends the loop for this op.
                hit = platform::FileFaults::calls(op) >= nth;
            }
            // Only a sync that met the fault must report a failure with a message.
            if (hit) {
                EXPECT_FALSE(failed.converged);
                EXPECT_FALSE(failed.error.isEmpty());
            }
            QByteArray bytes;
            ASSERT_TRUE(platform::readFileBytes(computerA, &bytes).ok());
            // Whatever point failed, A's file must still parse as complete.
            EXPECT_EQ(parseDataFile(bytes, false).outcome, ParsedDataFile::Outcome::Complete);

            // The next sync must recover, and a second sync after it must also converge.
            const SyncOutcome again = sync(computerA);
            ASSERT_TRUE(again.converged) << again.error.toStdString();
            ASSERT_TRUE(sync(computerA).converged);
            // here is reread from A's file because the syncs added the received events. Writing
            // the old list next round would delete them.
            here.clear();
            QByteArray now;
            platform::readFileBytes(computerA, &now);
            for (const RecordPtr& r : parseDataFile(now, false).records)
                here.push_back(*r);
            EXPECT_EQ(texts(computerA), sorted(expected));
            // One event per expected text: nothing was uploaded twice despite the interrupted
            // syncs.
            EXPECT_EQ(QDir(server.storageFolder() + QStringLiteral("/collection-root/alice/work"))
                          .entryList({QStringLiteral("*.ics")}, QDir::Files)
                          .size(),
                      expected.size());
            if (!hit)
                break;
            ++points;
        }
        // The backup, the data file and the state each were made to fail.
        EXPECT_GE(points, 3);
    }
}

// The lock is held by another process, as the program's save holds it.
TEST_F(CalDavSync, WhileTheDataFileIsBeingSavedTheSyncIsRefused) {
    write(computerA, {rec(1, QStringLiteral("一"))});
    const QByteArray before = env.readFile(QStringLiteral("a/Schedule.his"));
    // The helper opens the lock file that FileLock names for A's data file, takes an exclusive
    // lockf lock, prints "locked" and sleeps 30 seconds.
    QProcess saving;
    saving.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import fcntl,sys,time\nf=open(sys.argv[1],'a+')\nfcntl.lockf(f,fcntl.LOCK_EX)\n"
                        "print('locked',flush=True)\ntime.sleep(30)"),
         platform::FileLock(computerA).lockFilePath()});
    // Waiting for that output makes sure the lock is held before the sync starts; 10000 ms is the
    // bound.
    ASSERT_TRUE(saving.waitForReadyRead(10000));
    const SyncOutcome busy = sync(computerA);
    // The process is killed only after the sync returns, which frees the lock for the last sync.
    saving.kill();
    saving.waitForFinished();
    EXPECT_FALSE(busy.converged);
    EXPECT_EQ(busy.error, QStringLiteral("the data file is being saved; try again"));
    // Zero requests: the sync stopped before any contact with the server.
    EXPECT_EQ(busy.requests, 0);
    EXPECT_EQ(env.readFile(QStringLiteral("a/Schedule.his")), before);
    // With the lock gone, the same file syncs.
    EXPECT_TRUE(sync(computerA).converged);
}

// The sync runs on a worker thread, as in the program; the server goes away
// after some of the uploads and comes back.
TEST_F(CalDavSync, AServerRestartedDuringTheUploadsMakesNoEventTwice) {
    std::vector<OneData> many;
    // 120 records with distinct texts on days 1 to 28 (i % 28 + 1, so i = 29 gives day 2). That is
    // enough uploads to stop the server midway.
    for (int i = 0; i < 120; ++i)
        many.push_back(rec(1 + i % 28, QStringLiteral("予定 %1").arg(i)));
    write(computerA, many);
    const QString stored = server.storageFolder() + QStringLiteral("/collection-root/alice/work");
    // Counts the events radicale has stored, read from its storage folder.
    const auto uploaded = [&] {
        return QDir(stored).entryList({QStringLiteral("*.ics")}, QDir::Files).size();
    };
    SyncOutcome cut;
    // cut is written by the worker and read only after join.
    std::thread worker([&] { cut = sync(computerA); });
    const QDeadlineTimer deadline(60000);
    // Polls every 5 ms until at least 10 events are stored, or until 60 seconds have passed.
    while (uploaded() < 10 && !deadline.hasExpired())
        QThread::msleep(5);
    server.stop();
    worker.join();
    // These two assertions check that the stop really fell inside the uploads. If the sync had
    // finished first, the rest would prove nothing.
    ASSERT_GT(uploaded(), 0);
    ASSERT_LT(uploaded(), 120) << "the sync ended before the server was stopped";
    EXPECT_FALSE(cut.converged);
    EXPECT_FALSE(cut.error.isEmpty());

    ASSERT_TRUE(server.start()) << server.error().toStdString();
    converge();
    // Exactly 120 after recovery: events stored before the stop were not uploaded again.
    EXPECT_EQ(uploaded(), 120);
    // B, which never held a record, receives all 120.
    EXPECT_EQ(recordSet(computerB).size(), 120u);
}

TEST_F(CalDavSync, AnEventAnotherClientWroteArrivesInTheDataFile) {
    exchange::DavHttp other(test::RadicaleServer::user(), test::RadicaleServer::password(), 10000);
    // An event from another client: a summary and a description on a whole day, under UID phone-1.
    const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\n"
                           "UID:phone-1\r\nDTSTAMP:20260601T000000Z\r\nDTSTART;VALUE=DATE:20260720\r\n"
                           "SUMMARY:電話から\r\nDESCRIPTION:駅前で\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const auto put = other.send("PUT", QUrl(calendar + QStringLiteral("phone-1.ics")), ics,
                                {{"Content-Type", "text/calendar"}});
    ASSERT_TRUE(put.success()) << put.status;
    const SyncOutcome a = sync(computerA);
    ASSERT_TRUE(a.converged) << a.error.toStdString();
    EXPECT_EQ(a.received, 1);
    // Summary and description arrive as one text, joined by a line break.
    EXPECT_EQ(texts(computerA), QStringList{QStringLiteral("電話から\r\n駅前で")});

    // Deleted there, and nothing here changed it since: it goes here too.
    ASSERT_TRUE(other.send("DELETE", QUrl(calendar + QStringLiteral("phone-1.ics"))).success());
    const SyncOutcome gone = sync(computerA);
    ASSERT_TRUE(gone.converged);
    EXPECT_EQ(gone.deletedHere, 1);
    EXPECT_TRUE(texts(computerA).isEmpty());
    // The file was changed through a backup generation.
    EXPECT_TRUE(QFileInfo::exists(env.programFolder() + QStringLiteral("u/BackUp/Schedule.his.ba0")));
}

TEST_F(CalDavSync, UnchangedRecordsCostOneRequestAndWriteNothing) {
    std::vector<OneData> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(rec(1 + i % 28, QStringLiteral("予定 %1").arg(i)));
    write(computerA, many);
    // The first sync uploads all 300 events.
    ASSERT_TRUE(sync(computerA).converged);
    ASSERT_TRUE(sync(computerA).converged); // takes the token past its own writes
    const QByteArray before = env.readFile(QStringLiteral("a/Schedule.his"));
    const SyncOutcome quiet = sync(computerA);
    ASSERT_TRUE(quiet.converged) << quiet.error.toStdString();
    // One request is all a sync of 300 unchanged records costs.
    EXPECT_EQ(quiet.requests, 1);
    EXPECT_FALSE(quiet.localRewritten);
    // The data file keeps its exact bytes.
    EXPECT_EQ(env.readFile(QStringLiteral("a/Schedule.his")), before);
}

TEST_F(CalDavSync, ConnectionTestFindsTheCalendarAndTellsWhatIsWrong) {
    exchange::CalDavAccount account{calendar, test::RadicaleServer::user()};
    // Here the account's URL is the calendar itself.
    EXPECT_TRUE(exchange::testCalDavConnection(account, test::RadicaleServer::password()).ok);
    // From the server's address alone: through the user's principal to the one calendar.
    account.url = server.baseUrl();
    const auto found = exchange::testCalDavConnection(account, test::RadicaleServer::password());
    EXPECT_TRUE(found.ok) << found.message.toStdString();
    // calendarUrl reports the calendar it found, equal to the one made in SetUp.
    EXPECT_EQ(found.calendarUrl, calendar);
    const auto wrong =
        exchange::testCalDavConnection({calendar, test::RadicaleServer::user()}, QStringLiteral("x"));
    EXPECT_FALSE(wrong.ok);
    EXPECT_TRUE(wrong.message.contains(QStringLiteral("401"))) << wrong.message.toStdString();
    EXPECT_EQ(wrong.httpStatus, 401);
    const auto plain = exchange::testCalDavConnection(
        {QStringLiteral("http://example.com/cal/"), QStringLiteral("a")}, QStringLiteral("p"));
    EXPECT_FALSE(plain.ok);
    EXPECT_TRUE(plain.message.contains(QStringLiteral("https://")));
}

// A server that answers each request with the next canned answer; "HANG"
// answers nothing, "CLOSE:" sends what follows and closes the connection.
class BadServer : public QTcpServer {
public:
    // Listens on the local host on a port the system picks; url() reports that port.
    explicit BadServer(std::vector<QByteArray> answers) : answers_(std::move(answers)) {
        listen(QHostAddress::LocalHost, 0);
        // Each new connection gets its own heap buffer, freed together with the socket when it
        // disconnects.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                auto* buffer = new QByteArray;
                connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll();
                    // Only a request's header is awaited. Once "\r\n\r\n" arrives the buffer is
                    // cleared, dropping any body bytes already read with it, and one answer goes
                    // out.
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    buffer->clear();
                    // next_ is shared by all connections, so answers follow the order of requests
                    // whichever connection asks. Once the list runs out, every request gets HANG.
                    const QByteArray answer =
                        next_ < answers_.size() ? answers_[next_++] : QByteArray("HANG");
                    if (answer == "HANG")
                        return;
                    if (answer.startsWith("CLOSE:")) {
                        // mid(6) skips the six bytes of "CLOSE:".
                        s->write(answer.mid(6));
                        s->flush();
                        s->disconnectFromHost();
                        return;
                    }
                    s->write(answer);
                });
                connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                    delete buffer;
                    s->deleteLater();
                });
            }
        });
    }
    // The path /cal/ matches the href in kCalendarBody.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/cal/").arg(serverPort()); }

private:
    std::vector<QByteArray> answers_;
    size_t next_ = 0;
};

QByteArray status(int code) {
    // A bare status line with an empty body; the reason phrase is "X" whatever the code.
    return "HTTP/1.1 " + QByteArray::number(code) + " X\r\nContent-Length: 0\r\n\r\n";
}

QByteArray multistatus(const QByteArray& body) {
    // Content-Length counts the body exactly, so the whole body is sent.
    return "HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// A multistatus naming /cal/ as a collection and a calendar, with 200 OK.
const QByteArray kCalendarBody =
    "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><response>"
    "<href>/cal/</href><propstat><prop><resourcetype><collection/><C:calendar/></resourcetype></prop>"
    "<status>HTTP/1.1 200 OK</status></propstat></response></multistatus>";

TEST(CalDavBadServer, EachFailureHasAClearMessageAndWritesNothing) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    // Declares and sends 10485760 bytes (10 × 1024 × 1024) of 'x', beyond the 8 MB the expected
    // message names.
    const QByteArray garbage =
        "HTTP/1.1 207 Multi-Status\r\nContent-Length: 10485760\r\n\r\n" + QByteArray(10 * 1024 * 1024, 'x');
    // Each case gives the answers in order and a piece of text that the error must contain.
    const struct {
        const char* name;
        std::vector<QByteArray> answers;
        QString says;
    } cases[] = {
        {"refused", {status(401)}, QStringLiteral("user name or password (401)")},
        {"no calendar", {status(404)}, QStringLiteral("(404)")},
        {"server error", {status(500)}, QStringLiteral("failed (500)")},
        {"no answer", {"HANG"}, QStringLiteral("did not answer in time")},
        {"ten megabytes of garbage", {garbage}, QStringLiteral("larger than 8 MB")},
        {"cut off",
         {"CLOSE:HTTP/1.1 207 Multi-Status\r\nContent-Length: 1000\r\n\r\n<?xml version="},
         QStringLiteral("closed the connection")},
        {"not xml",
         {multistatus(kCalendarBody.left(kCalendarBody.size() - 20) + QByteArray(20, '!'))},
         QStringLiteral("not readable XML")},
        {"report fails", {multistatus(kCalendarBody), status(500)}, QStringLiteral("failed (500)")},
        {"listing cut off",
         {multistatus(kCalendarBody),
          "CLOSE:HTTP/1.1 207 Multi-Status\r\nContent-Length: 5000\r\n\r\n<multistatus"},
         QStringLiteral("closed the connection")},
    };
    const QString dataFile = env.programFolder() + QStringLiteral("Schedule.his");
    const QByteArray original = fileOf({rec(1, QStringLiteral("一"))});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is restored for each case, so one case's outcome cannot leak into the next.
        ASSERT_TRUE(platform::replaceFileBytes(dataFile, original).ok());
        // A fresh server per case, so its answers start from the first.
        BadServer bad(c.answers);
        exchange::SyncRequest r;
        r.typeName = QStringLiteral("個人");
        r.dataFilePath = dataFile;
        r.account = {bad.url(), QStringLiteral("alice")};
        r.password = QStringLiteral("pw");
        // A 700 ms wait keeps the HANG cases short.
        r.timeoutMs = 700;
        const SyncOutcome out = exchange::syncDataType(r);
        EXPECT_FALSE(out.converged);
        EXPECT_TRUE(out.error.contains(c.says)) << out.error.toStdString();
        // Neither the data file nor a sync state file changes in any case.
        EXPECT_EQ(env.readFile(QStringLiteral("Schedule.his")), original);
        EXPECT_FALSE(QFileInfo::exists(exchange::syncStatePath(dataFile)));
    }
}

// The program closing while a sync waits on a silent server: the sync stops
// at once instead of holding the program's end, and writes nothing.
TEST(CalDavBadServer, AClosingProgramStopsASyncWaitingOnASilentServer) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    const QString dataFile = env.programFolder() + QStringLiteral("Schedule.his");
    const QByteArray original = fileOf({rec(1, QStringLiteral("一"))});
    ASSERT_TRUE(platform::replaceFileBytes(dataFile, original).ok());
    BadServer silent({"HANG"});
    // The flag reaches the sync through the request, and the timer sets it after 300 ms.
    auto closing = std::make_shared<std::atomic<bool>>(false);
    // No timeoutMs is set, so the default wait applies, and only the flag can end the sync within
    // the 5000 ms bound.
    exchange::SyncRequest r;
    r.typeName = QStringLiteral("個人");
    r.dataFilePath = dataFile;
    r.account = {silent.url(), QStringLiteral("alice")};
    r.password = QStringLiteral("pw");
    r.cancel = closing;
    QTimer::singleShot(300, [closing] { closing->store(true); });
    QElapsedTimer took;
    took.start();
    const SyncOutcome out = exchange::syncDataType(r);
    EXPECT_LT(took.elapsed(), 5000) << "the default wait is a minute and a half";
    EXPECT_FALSE(out.converged);
    EXPECT_EQ(out.error, QStringLiteral("the sync was stopped"));
    EXPECT_EQ(env.readFile(QStringLiteral("Schedule.his")), original);
    EXPECT_FALSE(QFileInfo::exists(exchange::syncStatePath(dataFile)));
}

TEST(CalDavPassword, AFileOthersMayReadIsRefusedAndAStoredOneIsTheUsersAlone) {
    test::TestEnv env;
    // The secret store is set to "file" for this test and unset at its end.
    qputenv("RUPA_SECRET_STORE", "file");
    const QString path = env.programFolder() + QStringLiteral("pw");
    // Written with a trailing CRLF, which the read strips, giving "secret one".
    env.writeFile(QStringLiteral("pw"), "secret one\r\n");
    ::chmod(QFile::encodeName(path).constData(), 0644);
    const auto open = exchange::readPasswordFile(path);
    EXPECT_FALSE(open.found);
    EXPECT_TRUE(open.error.contains(QStringLiteral("chmod 600")));
    ::chmod(QFile::encodeName(path).constData(), 0600);
    const auto closed = exchange::readPasswordFile(path);
    ASSERT_TRUE(closed.found) << closed.error.toStdString();
    EXPECT_EQ(closed.password, QStringLiteral("secret one"));

    // An empty QString means success, for storing and for removing alike.
    ASSERT_EQ(exchange::storeCalDavPassword(QStringLiteral("個人"), QStringLiteral("alice"),
                                            QStringLiteral("s3 cret")),
              QString());
    const auto back = exchange::readCalDavPassword(QStringLiteral("個人"), QStringLiteral("alice"));
    ASSERT_TRUE(back.found) << back.error.toStdString();
    EXPECT_EQ(back.password, QStringLiteral("s3 cret"));
    // Passwords are kept per type and user: bob under the same type has none.
    EXPECT_FALSE(exchange::readCalDavPassword(QStringLiteral("個人"), QStringLiteral("bob")).found);
    // Nowhere in the settings store.
    QByteArray settings;
    platform::readFileBytes(env.settingsFile(), &settings);
    // The password text must not appear in the settings file.
    EXPECT_FALSE(settings.contains("s3 cret"));
    EXPECT_EQ(exchange::removeCalDavPassword(QStringLiteral("個人"), QStringLiteral("alice")), QString());
    EXPECT_FALSE(exchange::readCalDavPassword(QStringLiteral("個人"), QStringLiteral("alice")).found);
    qunsetenv("RUPA_SECRET_STORE");
}

// Run by exchange.keychain, which gives it a secret store of its own.
TEST(CalDavKeychain, ThePasswordGoesToTheDesktopsSecretStoreAndNoFile) {
    if (!qEnvironmentVariableIsSet("RUPA_TEST_KEYRING"))
        GTEST_SKIP() << "needs the private keyring of exchange.keychain";
    test::TestEnv env;
    ASSERT_EQ(
        exchange::storeCalDavPassword(QStringLiteral("個人"), QStringLiteral("alice"), QStringLiteral("k3y")),
        QString());
    const auto back = exchange::readCalDavPassword(QStringLiteral("個人"), QStringLiteral("alice"));
    ASSERT_TRUE(back.found) << back.error.toStdString();
    EXPECT_EQ(back.password, QStringLiteral("k3y"));
    // No caldav file sits beside the settings file, so the password went to the secret store only.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(env.settingsFile()).path() + QStringLiteral("/caldav")));

    // The keychain library is not made for threads: asked from a worker while
    // the event thread uses it, it brought the program down. A worker is told
    // to read the password on the main thread, and the store still answers there.
    exchange::CalDavPasswordResult onWorker;
    // The worker reads while the main thread is reading too.
    QThread* worker = QThread::create(
        [&] { onWorker = exchange::readCalDavPassword(QStringLiteral("個人"), QStringLiteral("alice")); });
    worker->start();
    const auto meanwhile = exchange::readCalDavPassword(QStringLiteral("個人"), QStringLiteral("alice"));
    worker->wait();
    delete worker;
    // The worker is refused with a message naming the main thread, and the main thread still gets
    // the password.
    EXPECT_FALSE(onWorker.found);
    EXPECT_TRUE(onWorker.error.contains(QStringLiteral("main thread"))) << onWorker.error.toStdString();
    EXPECT_EQ(meanwhile.password, QStringLiteral("k3y"));
    EXPECT_EQ(exchange::removeCalDavPassword(QStringLiteral("個人"), QStringLiteral("alice")), QString());
    const auto gone = exchange::readCalDavPassword(QStringLiteral("個人"), QStringLiteral("alice"));
    EXPECT_FALSE(gone.found);
    // After removal, the absence is reported without an error.
    EXPECT_TRUE(gone.error.isEmpty()) << gone.error.toStdString();
}

TEST(CalDavAccount, KeptPerDataTypeInTheSettingsStore) {
    test::TestEnv env;
    const exchange::CalDavAccount a{QStringLiteral("https://dav.example/cal/"), QStringLiteral("alice"), 15,
                                    true};
    ASSERT_TRUE(exchange::saveCalDavAccount(QStringLiteral("個人"), a));
    // The account loads back equal to what was saved, every field included.
    EXPECT_EQ(exchange::loadCalDavAccount(QStringLiteral("個人")), a);
    // Another data type has no account of its own.
    EXPECT_FALSE(exchange::loadCalDavAccount(QStringLiteral("共用")).has_value());
    ASSERT_TRUE(exchange::removeCalDavAccount(QStringLiteral("個人")));
    EXPECT_FALSE(exchange::loadCalDavAccount(QStringLiteral("個人")).has_value());
}

} // namespace
} // namespace rupa
