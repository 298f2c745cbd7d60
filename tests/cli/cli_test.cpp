#include "cli/cli_app.h"

#include "app/globals.h"
#include "app/settings_store.h"
#include "platform/settings_backend.h"
#include "support/test_env.h"

#include <QDir>
#include <gtest/gtest.h>

namespace rupa {
namespace {

struct CliRun {
    int rc = 0;
    QString out, err;
};

CliRun runCli(const QStringList& args, const QString& folder) {
    CliRun r;
    QTextStream out(&r.out), err(&r.err);
    r.rc = cli::run(args, folder, out, err);
    return r;
}

TEST(Cli, PrintsTheVersion) {
    test::TestEnv env;
    const CliRun r = runCli({QStringLiteral("version")}, env.programFolder());
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, QStringLiteral("Version 1.0.104\n"));
    EXPECT_TRUE(r.err.isEmpty());
    env.settings().setReadOnly(false);
    gReadOnlyFiles = false;
}

TEST(Cli, UnknownCommandsShowTheUsage) {
    test::TestEnv env;
    for (const QStringList& args :
         {QStringList{}, QStringList{QStringLiteral("nope")}, QStringList{QStringLiteral("--bad")}}) {
        const CliRun r = runCli(args, env.programFolder());
        EXPECT_EQ(r.rc, 2);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("usage: rupa-cli")));
    }
}

TEST(Cli, ReadsTheStoredUserAndNeverWrites) {
    test::TestEnv env;
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("hanako"));
    runCli({QStringLiteral("--program-folder"), env.programFolder() + QStringLiteral("x"),
            QStringLiteral("version")},
           QStringLiteral("/elsewhere"));
    EXPECT_EQ(gUserName, QStringLiteral("hanako"));
    EXPECT_EQ(gProgramFolder, env.programFolder() + QStringLiteral("x/"));
    // Whatever it tries to store stays in memory only.
    EXPECT_FALSE(saveDataSetting(QStringLiteral("Probe"), QStringLiteral("1")));
    platform::SettingsBackend fresh(env.settingsFile());
    EXPECT_FALSE(fresh.value(platform::kCurrentUserRoot, QStringLiteral("Software\\Kelpo\\Rupa\\Data"),
                             QStringLiteral("Probe")));
    EXPECT_FALSE(QDir(env.programFolder() + QStringLiteral("x")).exists());
    env.settings().setReadOnly(false);
    gReadOnlyFiles = false;
}

} // namespace
} // namespace rupa
