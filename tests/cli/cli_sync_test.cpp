// rupa-cli sync against a real CalDAV server: the options given once are kept
// (the address and user in the settings store, the password in its own
// store), later runs need none, and exit 0 means both sides hold the same.
#include "cli/cli_app.h"

#include "app/globals.h"
#include "data/data_file_parse.h"
#include "exchange/caldav_sync.h"
#include "support/radicale_server.h"
#include "support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace rupa {
namespace {

// A fixture that starts a CalDAV test server with one calendar and gives user u one schedule
// record on 2026-07-01; the password is kept in a file under the program folder.
struct SyncCli : ::testing::Test {
    test::TestEnv env;
    test::RadicaleServer server;
    QString calendar;

    void SetUp() override {
        // Set before any run, so the CLI's password store is the file kind; TearDown unsets it so
        // later tests are not affected.
        qputenv("RUPA_SECRET_STORE", "file");
        // A fixed clock makes the sync runs independent of the real date.
        env.clock().set(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
        env.useUser(QStringLiteral("u"));
        OneData r;
        r.SetDate = QStringLiteral("Sch 2026/ 7/ 1");
        r.Naiyou = QStringLiteral("会議");
        QByteArray bytes("\"Ver2.15\"\r\n\r\n\r\n");
        appendRecordBytes(bytes, r);
        env.writeFile(QStringLiteral("u/Schedule.his"), bytes);
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        calendar = server.makeCalendar(test::RadicaleServer::user(), QStringLiteral("home"));
        ASSERT_FALSE(calendar.isEmpty());
        // Written with a trailing newline and restricted to owner read/write. The second test
        // loosens it to 0644 and expects the CLI to refuse it.
        env.writeFile(QStringLiteral("pw"), test::RadicaleServer::password().toUtf8() + "\n");
        ::chmod(QFile::encodeName(path("pw")).constData(), 0600);
    }
    void TearDown() override { qunsetenv("RUPA_SECRET_STORE"); }
    QString path(const char* relative) const { return env.programFolder() + QString::fromUtf8(relative); }
    // The first --user names the local user u; a --user inside args is the server account. The
    // streams are flushed before their strings are read, and stdout is copied out only when a
    // target is given.
    std::pair<int, QString> run(const QStringList& args, QString* out = nullptr) {
        QString o, e;
        QTextStream so(&o), se(&e);
        const int rc = cli::run(
            QStringList{QStringLiteral("--user"), QStringLiteral("u"), QStringLiteral("sync")} + args,
            env.programFolder(), so, se);
        so.flush();
        se.flush();
        env.settings().setReadOnly(false);
        gReadOnlyFiles = false;
        if (out)
            *out = o;
        return {rc, e};
    }
};

// The first run sends the one local record and stores the address and account. The second run,
// given only --type, uses the stored values and moves nothing, which shows both sides already
// match.
TEST_F(SyncCli, OptionsGivenOnceAreKeptForLaterRuns) {
    QString out;
    const auto first = run({QStringLiteral("--type"), QStringLiteral("個人"), QStringLiteral("--url"),
                            calendar, QStringLiteral("--user"), test::RadicaleServer::user(),
                            QStringLiteral("--password-file"), path("pw")},
                           &out);
    ASSERT_EQ(first.first, 0) << first.second.toStdString();
    EXPECT_EQ(out, QStringLiteral("個人: 0 received, 1 sent, 0 deleted here, 0 deleted on the server\n"));
    const auto account = exchange::loadCalDavAccount(QStringLiteral("個人"));
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->url, calendar);
    EXPECT_EQ(account->user, test::RadicaleServer::user());

    // No options now: the stored address, user and password.
    const auto second = run({QStringLiteral("--type"), QStringLiteral("個人")}, &out);
    ASSERT_EQ(second.first, 0) << second.second.toStdString();
    EXPECT_EQ(out, QStringLiteral("個人: 0 received, 0 sent, 0 deleted here, 0 deleted on the server\n"));
}

// With the password file readable by others, each case must fail before any data moves: exit code
// 1 for the refused password file, 2 for missing or unknown settings and a server address off this
// computer. Afterwards the schedule file is still byte for byte what it was.
TEST_F(SyncCli, ClearMessagesWhenItCannotSync) {
    ::chmod(QFile::encodeName(path("pw")).constData(), 0644);
    const QByteArray before = env.readFile(QStringLiteral("u/Schedule.his"));
    const struct {
        QStringList args;
        int rc;
        const char* message;
    } cases[] = {
        {{QStringLiteral("--type"), QStringLiteral("個人"), QStringLiteral("--url"), calendar,
          QStringLiteral("--user"), QStringLiteral("alice"), QStringLiteral("--password-file"), path("pw")},
         1,
         "allow only its owner (chmod 600)"},
        {{QStringLiteral("--type"), QStringLiteral("個人")},
         2,
         "no server configured; give --url and --user"},
        {{QStringLiteral("--type"), QStringLiteral("無い")}, 2, "no such schedule data type"},
        {{}, 2, "usage: rupa-cli sync --type NAME"},
        {{QStringLiteral("--type"), QStringLiteral("個人"), QStringLiteral("--url"),
          QStringLiteral("http://example.com/cal/"), QStringLiteral("--user"), QStringLiteral("alice")},
         2,
         "only allowed for this computer"},
    };
    for (const auto& c : cases) {
        const auto [rc, err] = run(c.args);
        EXPECT_EQ(rc, c.rc) << c.args.join(' ').toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
    }
    EXPECT_EQ(env.readFile(QStringLiteral("u/Schedule.his")), before);
}

} // namespace
} // namespace rupa
