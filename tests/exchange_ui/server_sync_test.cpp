// The server of a data type as the program keeps it, the worker threads that
// run the syncs, and what a finished sync tells the user.
#include "exchange_ui/server_settings.h"
#include "exchange_ui/sync_center.h"
#include "exchange_ui/sync_texts.h"

#include "support/test_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// The variable is set only while a test runs and unset afterwards, so tests outside this fixture
// see no override.
struct ServerSettings : ::testing::Test {
    test::TestEnv env;
    // The secret store of a desktop without one: the file only the user may read.
    ServerSettings() { qputenv("RUPA_SECRET_STORE", "file"); }
    ~ServerSettings() override { qunsetenv("RUPA_SECRET_STORE"); }
};

TEST_F(ServerSettings, TheAccountIsStoredAndThePasswordNeverInTheSettings) {
    ServerForm form;
    form.typeName = QStringLiteral("個人");
    // The surrounding spaces are stored trimmed, as the loaded url shows.
    form.url = QStringLiteral(" https://dav.example.org/cal/ ");
    form.user = QStringLiteral("hanako");
    form.password = QStringLiteral("s3cret-pass");
    form.intervalMinutes = 15;
    form.afterSave = true;
    // An empty string from storeServerForm means the form was stored; otherwise it carries the
    // refusal text.
    ASSERT_EQ(storeServerForm(form), QString());

    const ServerForm back = loadServerForm(QStringLiteral("個人"));
    EXPECT_TRUE(back.configured);
    EXPECT_EQ(back.url, QStringLiteral("https://dav.example.org/cal/"));
    EXPECT_EQ(back.user, QStringLiteral("hanako"));
    EXPECT_EQ(back.intervalMinutes, 15);
    EXPECT_TRUE(back.afterSave);
    EXPECT_TRUE(back.password.isEmpty()); // never read back into a window
    QFile settings(env.settingsFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // The password must not appear in the settings file; it can be read back only through
    // readCalDavPassword.
    EXPECT_FALSE(settings.readAll().contains("s3cret-pass"));
    const exchange::CalDavPasswordResult stored =
        exchange::readCalDavPassword(QStringLiteral("個人"), QStringLiteral("hanako"));
    EXPECT_TRUE(stored.found);
    EXPECT_EQ(stored.password, QStringLiteral("s3cret-pass"));

    // Stored again without a password: the stored one stays.
    form.password.clear();
    // An interval of 0 is accepted, since the allowed range starts at 0.
    form.intervalMinutes = 0;
    ASSERT_EQ(storeServerForm(form), QString());
    EXPECT_EQ(loadServerForm(QStringLiteral("個人")).intervalMinutes, 0);
    EXPECT_EQ(exchange::readCalDavPassword(QStringLiteral("個人"), QStringLiteral("hanako")).password,
              QStringLiteral("s3cret-pass"));

    // Removal takes the loaded form and clears both the settings and the stored password.
    EXPECT_EQ(removeServerForm(back), QString());
    EXPECT_FALSE(loadServerForm(QStringLiteral("個人")).configured);
    EXPECT_FALSE(exchange::readCalDavPassword(QStringLiteral("個人"), QStringLiteral("hanako")).found);
}

TEST_F(ServerSettings, AFormThatCannotBeUsedIsRefusedAndNothingStored) {
    // The fields in order are type, url, user, password, interval and two flags. Here the url uses
    // https.
    const ServerForm good{QStringLiteral("個人"),
                          QStringLiteral("https://dav.example.org/"),
                          QStringLiteral("u"),
                          QStringLiteral("p"),
                          5,
                          false,
                          false};
    EXPECT_EQ(checkServerForm(good), QString());
    // Plain http is accepted for the loopback address, where it is refused for another computer.
    // An empty password passes the check.
    const ServerForm loopback{QStringLiteral("個人"),
                              QStringLiteral("http://127.0.0.1:5232/u/cal/"),
                              QStringLiteral("u"),
                              QString(),
                              5,
                              false,
                              false};
    EXPECT_EQ(checkServerForm(loopback), QString());
    // Each case names a fragment of its refusal text. storeServerForm must return exactly the text
    // that checkServerForm gives.
    const struct {
        const char* name;
        ServerForm form;
        const char* says;
    } cases[] = {
        {"no address",
         {QStringLiteral("個人"), QStringLiteral("  "), QStringLiteral("u"), {}, 0, false, false},
         "サーバーのアドレスを入力してください。"},
        {"plain http to another computer",
         {QStringLiteral("個人"),
          QStringLiteral("http://dav.example.org/"),
          QStringLiteral("u"),
          {},
          0,
          false,
          false},
         "https://"},
        {"not a web address",
         {QStringLiteral("個人"),
          QStringLiteral("ftp://dav.example.org/"),
          QStringLiteral("u"),
          {},
          0,
          false,
          false},
         "https://"},
        {"no user",
         {QStringLiteral("個人"), good.url, QString(), {}, 0, false, false},
         "ユーザー名を入力してください。"},
        {"a day and a minute",
         {QStringLiteral("個人"), good.url, QStringLiteral("u"), {}, kMaxSyncInterval + 1, false, false},
         "同期の間隔は0から1440分までで指定してください。"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(checkServerForm(c.form).contains(QString::fromUtf8(c.says))) << c.name;
        EXPECT_EQ(storeServerForm(c.form), checkServerForm(c.form)) << c.name;
    }
    // After every refusal, nothing at all was stored for 個人.
    EXPECT_FALSE(loadServerForm(QStringLiteral("個人")).configured);
}

// Runs the event loop until done() or five seconds passed.
bool waitFor(const std::function<bool()>& done) {
    // Polls the event loop in 20 ms slices and returns the final done(), so a timeout yields
    // false. finished is delivered on the event thread, so the loop has to run.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Only the type name is set; the syncs in this file need nothing else.
exchange::SyncRequest requestFor(const QString& type) {
    exchange::SyncRequest r;
    r.typeName = type;
    return r;
}

// One sync per type at a time, on a thread of its own; a request while it
// runs comes once after it (the user's reason kept); the end is told on the
// event thread.
TEST(SyncCenterRuns, OneAtATimePerTypeNeverOnTheEventThread) {
    // Each sync blocks until the test releases one permit, so a sync stays running while later
    // requests arrive.
    QSemaphore release;
    QMutex m;
    QStringList started;
    bool onEventThread = false;
    // Runs on a worker thread. It records the type under the mutex and notes whether it ever ran
    // on the event thread.
    SyncCenter center([&](const exchange::SyncRequest& r) {
        {
            QMutexLocker locked(&m);
            started << r.typeName;
            onEventThread =
                onEventThread || QThread::currentThread() == QCoreApplication::instance()->thread();
        }
        release.acquire();
        exchange::SyncOutcome o;
        o.received = 1;
        return o;
    });
    struct End {
        QString type;
        SyncReason reason;
        bool onEventThread;
    };
    std::vector<End> ended;
    // Records type, reason and thread for every end. The handler runs where Qt delivers the
    // signal, so the thread check shows where finished is told.
    QObject::connect(
        &center, &SyncCenter::finished,
        [&](const QString& t, const exchange::SyncOutcome& o, SyncReason reason) {
            EXPECT_EQ(o.received, 1);
            ended.push_back({t, reason, QThread::currentThread() == QCoreApplication::instance()->thread()});
        });

    center.start(requestFor(QStringLiteral("個人")), SyncReason::Clock);
    center.start(requestFor(QStringLiteral("共用")), SyncReason::Clock);
    // Both types start without waiting for each other, since only syncs of the same type run one
    // at a time.
    ASSERT_TRUE(waitFor([&] {
        QMutexLocker locked(&m);
        return started.size() == 2;
    }));
    EXPECT_TRUE(center.running(QStringLiteral("個人")));
    // Three more requests for 個人 while it runs: one sync follows, told as the user's.
    center.start(requestFor(QStringLiteral("個人")), SyncReason::AfterSave);
    center.start(requestFor(QStringLiteral("個人")), SyncReason::User);
    center.start(requestFor(QStringLiteral("個人")), SyncReason::Clock);
    // Two permits end the first two syncs. The queued 個人 sync then starts as the third.
    release.release(2);
    ASSERT_TRUE(waitFor([&] { return ended.size() == 2; }));
    ASSERT_TRUE(waitFor([&] {
        QMutexLocker locked(&m);
        return started.size() == 3;
    }));
    // The last permit ends the follow-up, after which the center reports idle.
    release.release(1);
    ASSERT_TRUE(waitFor([&] { return ended.size() == 3 && center.idle(); }));
    // Three requests for 個人 during its run added only one more sync.
    EXPECT_EQ(started.count(QStringLiteral("個人")), 2);
    EXPECT_FALSE(onEventThread);
    EXPECT_EQ(ended[2].type, QStringLiteral("個人"));
    // The follow-up is told as the user's, although the last request came from the clock.
    EXPECT_EQ(ended[2].reason, SyncReason::User);
    for (const End& e : ended)
        EXPECT_TRUE(e.onEventThread);
}

TEST(SyncTexts, WhatASyncTells) {
    exchange::SyncOutcome arrived;
    arrived.received = 2;
    arrived.sent = 1;
    // The last argument is the previous error, empty here, so nothing is held back.
    SyncTold t = composeSyncTold(QStringLiteral("個人"), arrived, SyncReason::Clock, QString());
    EXPECT_EQ(t.line, QStringLiteral("サーバーから予定が届きました。"));
    EXPECT_TRUE(t.message.isEmpty()); // the clock's sync says it through the secretary only
    // The counts are received 2, sent 1 and removed 0.
    EXPECT_EQ(t.status, QStringLiteral("同期しました（届いた予定 2件、送った予定 1件、消えた予定 0件）"));

    exchange::SyncOutcome quiet;
    // Nothing arrived, so there is no line. The user asked, so the message is told even with all
    // counts at zero.
    t = composeSyncTold(QStringLiteral("個人"), quiet, SyncReason::User, QString());
    EXPECT_TRUE(t.line.isEmpty());
    EXPECT_EQ(
        t.message,
        QStringLiteral(
            "「個人」をサーバーと同期しました。\r\n（届いた予定 0件、送った予定 0件、消えた予定 0件）"));

    exchange::SyncOutcome failed;
    failed.error = QStringLiteral("the server answered 401");
    // A clock sync that fails with no earlier error is still told.
    t = composeSyncTold(QStringLiteral("個人"), failed, SyncReason::Clock, QString());
    EXPECT_EQ(t.message,
              QStringLiteral("「個人」をサーバーと同期できませんでした。\r\nthe server answered 401"));
    // The same error at the next tick is not told again; the user's own try always is.
    EXPECT_TRUE(
        composeSyncTold(QStringLiteral("個人"), failed, SyncReason::Clock, failed.error).message.isEmpty());
    EXPECT_FALSE(
        composeSyncTold(QStringLiteral("個人"), failed, SyncReason::User, failed.error).message.isEmpty());

    exchange::SyncOutcome conflict;
    conflict.received = 1;
    // A conflict holds a name and a second field, left empty here; each name is listed after "・".
    conflict.conflicts.push_back({QStringLiteral("会議"), QString()});
    t = composeSyncTold(QStringLiteral("共用"), conflict, SyncReason::AfterSave, QString());
    EXPECT_EQ(t.line, QStringLiteral("サーバーから予定が届きました。"));
    EXPECT_EQ(t.message,
              QStringLiteral("「共用」の予定のうち次のものは、このコンピューターとサーバーの両方で"
                             "変えられていました。\r\n両方を残し、サーバーの方は印を付けた写しにしました。"
                             "\r\n\r\n・会議"));
}

} // namespace
} // namespace rupa
