#include "cli/cli_app.h"

#include "app/globals.h"
#include "app/settings_store.h"
#include "platform/settings_backend.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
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
        EXPECT_TRUE(r.err.contains(QStringLiteral("usage: rupa-cli"))) << r.err.toStdString();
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

TEST(Cli, RecordsListsBothSetsAndCreatesNothing) {
    test::TestEnv env;
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("u"));
    const QByteArray header("\"Ver2.15\"\r\n\r\n\r\n");
    env.writeFile(QStringLiteral("u/Schedule.his"),
                  header +
                      test::cp932("記念日\r\nSch 1/ 15\r\n一行目\r\n二行目\r\n##EndNaiyou##hisnon\r\n\r\n"
                                  "##EndMemo##hisnon\r\n7\r\n2\r\n8\r\n☆\r\n1000\r\n0\r\n\r\n"));
    env.writeFile(QStringLiteral("Personal.you"), header); // not where the list says: the user's is missing
    QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp")); // a backup could be written, and is not
    const CliRun r = runCli({QStringLiteral("records")}, env.programFolder());
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, QStringLiteral("個人\tSch 1/ 15\t記念日\t一行目\\n二行目\t7\t2\t8\t☆\t1000\t0\t\n"));
    // The missing files stay missing: the companion reads only.
    for (const char* name : {"Schedul2.his", "NatKyu.his", "Official.you", "u/Personal.you"})
        EXPECT_FALSE(QFile::exists(env.programFolder() + QString::fromLatin1(name))) << name;
    EXPECT_TRUE(QDir(env.programFolder() + QStringLiteral("u/BackUp")).isEmpty());
    env.settings().setReadOnly(false);
    gReadOnlyFiles = false;
}

// Damaged files of any shape: one line on standard error each, the readable
// records printed, nothing written, and no question loop.
TEST(Cli, DamagedFilesAreReadOnceAndLeftAlone) {
    const QByteArray header("\"Ver2.15\"\r\n\r\n\r\n");
    const QByteArray good = header + "\r\nSch 1/ 1\r\na\r\n##EndNaiyou##hisnon\r\n\r\n##EndMemo##hisnon\r\n8\r\n0\r\n0\r\n\r\n\r\n\r\n\r\n";
    const std::pair<const char*, QByteArray> shapes[] = {
        {"truncated", good + "\r\nSch 2/ 2\r\nb\r\n"},
        {"binary", QByteArray("\x00\x01\xFF\r\n\x00", 6)},
        {"empty", QByteArray()},
        {"CR LF only", "\r\n\r\n"},
        {"bad number", good + "\r\nSch 2/ 2\r\nb\r\n##EndNaiyou##hisnon\r\n\r\n##EndMemo##hisnon\r\n99999999999\r\n"},
    };
    for (const auto& [name, bytes] : shapes) {
        test::TestEnv env;
        saveDataSetting(QStringLiteral("UserName"), QStringLiteral("u"));
        env.writeFile(QStringLiteral("u/Schedule.his"), bytes);
        const CliRun r = runCli({QStringLiteral("records")}, env.programFolder());
        EXPECT_EQ(r.rc, 0) << name;
        const QStringList errLines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QStringLiteral("Schedule.his"));
        EXPECT_EQ(errLines.size(), 1) << name << ": " << r.err.toStdString();
        if (bytes.startsWith(good))
            EXPECT_TRUE(r.out.startsWith(QStringLiteral("個人\tSch 1/ 1\t\ta\t"))) << name << r.out.toStdString();
        EXPECT_EQ(env.readFile(QStringLiteral("u/Schedule.his")), bytes) << name;
        EXPECT_FALSE(QDir(env.programFolder() + QStringLiteral("u/BackUp")).exists()) << name;
        env.settings().setReadOnly(false);
        gReadOnlyFiles = false;
    }
}

} // namespace
} // namespace rupa
