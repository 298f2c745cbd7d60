/*
 * Checks the general rules of cli::run: version and usage output, reading the stored user without
 * writing settings or files, listing records, surviving damaged files, one date rule for every
 * command, the lunar table's limit, plain user names and shortened error messages. runCli collects
 * the exit code, stdout and stderr into a CliRun; runWithUser also sets user u in the environment
 * and passes --user u. Most tests make the settings store and gReadOnlyFiles writable again after
 * running, since cli::run leaves both read-only.
 */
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

// The version goes to stdout alone, with exit code 0.
TEST(Cli, PrintsTheVersion) {
    test::TestEnv env;
    const CliRun r = runCli({QStringLiteral("version")}, env.programFolder());
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, QStringLiteral("Version 1.0.104\n"));
    EXPECT_TRUE(r.err.isEmpty());
    env.settings().setReadOnly(false);
    gReadOnlyFiles = false;
}

// No arguments, an unknown command and an unknown option all give exit code 2 with the usage on
// stderr.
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
    // --program-folder overrides the folder given to run, and the global gets a trailing slash.
    // The user comes from the stored UserName because no --user is passed.
    runCli({QStringLiteral("--program-folder"), env.programFolder() + QStringLiteral("x"),
            QStringLiteral("version")},
           QStringLiteral("/elsewhere"));
    EXPECT_EQ(gUserName, QStringLiteral("hanako"));
    EXPECT_EQ(gProgramFolder, env.programFolder() + QStringLiteral("x/"));
    // Whatever it tries to store stays in memory only.
    EXPECT_FALSE(saveDataSetting(QStringLiteral("Probe"), QStringLiteral("1")));
    platform::SettingsBackend fresh(env.settingsFile());
    // A new backend reads the settings file from disk, so this checks that nothing reached the
    // file, whatever is held in memory.
    EXPECT_FALSE(fresh.value(platform::kCurrentUserRoot, QStringLiteral("Software\\Kelpo\\Rupa\\Data"),
                             QStringLiteral("Probe")));
    // The given program folder does not exist and the run must not create it.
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
    // One tab-separated line per record, starting with the 個人 label. The record's two content
    // lines are joined with a literal backslash-n so the output stays one line.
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
    // One complete record; the truncated and bad-number shapes keep it and add a broken second
    // record after it.
    const QByteArray good =
        header + "\r\nSch 1/ "
                 "1\r\na\r\n##EndNaiyou##hisnon\r\n\r\n##EndMemo##hisnon\r\n8\r\n0\r\n0\r\n\r\n\r\n\r\n\r\n";
    const std::pair<const char*, QByteArray> shapes[] = {
        {"truncated", good + "\r\nSch 2/ 2\r\nb\r\n"},
        {"binary", QByteArray("\x00\x01\xFF\r\n\x00", 6)},
        {"empty", QByteArray()},
        {"CR LF only", "\r\n\r\n"},
        {"bad number",
         good + "\r\nSch 2/ 2\r\nb\r\n##EndNaiyou##hisnon\r\n\r\n##EndMemo##hisnon\r\n99999999999\r\n"},
    };
    for (const auto& [name, bytes] : shapes) {
        // A fresh TestEnv for each shape, so one shape's files and read-only state do not carry
        // over to the next.
        test::TestEnv env;
        saveDataSetting(QStringLiteral("UserName"), QStringLiteral("u"));
        env.writeFile(QStringLiteral("u/Schedule.his"), bytes);
        const CliRun r = runCli({QStringLiteral("records")}, env.programFolder());
        EXPECT_EQ(r.rc, 0) << name;
        // Exactly one stderr line names the damaged file, however it is damaged.
        const QStringList errLines =
            r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QStringLiteral("Schedule.his"));
        EXPECT_EQ(errLines.size(), 1) << name << ": " << r.err.toStdString();
        // When the good record leads the file, it must still be printed even though what follows
        // is broken.
        if (bytes.startsWith(good))
            EXPECT_TRUE(r.out.startsWith(QStringLiteral("個人\tSch 1/ 1\t\ta\t")))
                << name << r.out.toStdString();
        // The damaged file is left byte for byte as it was, and no backup folder is made.
        EXPECT_EQ(env.readFile(QStringLiteral("u/Schedule.his")), bytes) << name;
        EXPECT_FALSE(QDir(env.programFolder() + QStringLiteral("u/BackUp")).exists()) << name;
        env.settings().setReadOnly(false);
        gReadOnlyFiles = false;
    }
}

// Sets up user u in the environment and on the command line, then makes the settings and files
// writable again for the caller.
CliRun runWithUser(test::TestEnv& env, const QStringList& args) {
    env.useUser(QStringLiteral("u"));
    const CliRun r =
        runCli(QStringList{QStringLiteral("--user"), QStringLiteral("u")} + args, env.programFolder());
    env.settings().setReadOnly(false);
    gReadOnlyFiles = false;
    return r;
}

// Every command reads its dates by one rule: YYYY-MM-DD, a day that exists,
// from 1873-01-01 to 2100-12-31.
TEST(Cli, EveryCommandReadsDatesByOneRule) {
    struct BadDate {
        QString text;
        const char* says;
    };
    // Signs, missing zero padding, a trailing newline, 2026-02-29 (2026 is not a leap year) and
    // days outside 1873-01-01 to 2100-12-31 are all refused.
    const BadDate dates[] = {
        {QStringLiteral("-2026-01-01"), "no such date"},
        {QStringLiteral("0001-01-01"), "days from 1873-01-01 to 2100-12-31 only"},
        {QStringLiteral("1872-12-31"), "days from 1873-01-01 to 2100-12-31 only"},
        {QStringLiteral("2101-01-01"), "days from 1873-01-01 to 2100-12-31 only"},
        {QStringLiteral("2026-1-1"), "no such date"},
        {QStringLiteral("+2026-01-01"), "no such date"},
        {QStringLiteral("2026-02-29"), "no such date"},
        {QStringLiteral("2026-01-01\n"), "no such date"},
    };
    const QStringList commands[] = {{QStringLiteral("day")},
                                    {QStringLiteral("describe")},
                                    {QStringLiteral("memo"), QStringLiteral("--date")},
                                    {QStringLiteral("lunar")}};
    for (const QStringList& command : commands) {
        for (const BadDate& d : dates) {
            SCOPED_TRACE(command.join(' ').toStdString() + " " + d.text.toStdString());
            test::TestEnv env;
            const CliRun r = runWithUser(env, command + QStringList{d.text});
            EXPECT_EQ(r.rc, 2);
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(QString::fromLatin1(d.says))) << r.err.toStdString();
            // One newline means the error is exactly one line.
            EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
        }
        test::TestEnv env;
        // The first day of the range is accepted by each command, so the lower limit is inclusive.
        EXPECT_EQ(runWithUser(env, command + QStringList{QStringLiteral("1873-01-01")}).rc, 0);
    }
}

// Days the lunar table does not reach get no made-up lunar date: the fields
// stay empty and standard error tells which days they are.
TEST(Cli, LunarLeavesUnknownLunarDatesEmpty) {
    test::TestEnv env;
    // With no rokuyou.dat present, each of the three days still gets a line of five fields, the
    // last three empty, and one stderr line names the whole range.
    const CliRun none =
        runCli({QStringLiteral("lunar"), QStringLiteral("1873-01-01"), QStringLiteral("1873-01-03")},
               env.programFolder());
    EXPECT_EQ(none.rc, 0);
    const QStringList lines = none.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 5) << line.toStdString();
        EXPECT_EQ(fields.mid(2), (QStringList{QString(), QString(), QString()})) << line.toStdString();
    }
    EXPECT_EQ(none.err,
              QStringLiteral("lunar: 1873-01-01 to 1873-01-03: no lunar date known (rokuyou.dat does "
                             "not reach these days); month and day left empty\n"));
    env.settings().setReadOnly(false);
    gReadOnlyFiles = false;

    // Inside the table the lunar date is printed; only the days past it are named.
    env.writeFile(QStringLiteral("rokuyou.dat"), "2014-09-24,9\r\n2014-10-24,59\r\n2014-11-22,10\r\n");
    const CliRun part =
        runCli({QStringLiteral("lunar"), QStringLiteral("2014-11-21"), QStringLiteral("2014-11-22")},
               env.programFolder());
    EXPECT_EQ(part.rc, 0);
    EXPECT_TRUE(part.out.startsWith(QStringLiteral("2014-11-21\t先勝\t9\t29\t1\n2014-11-22\t")));
    EXPECT_TRUE(part.out.endsWith(QStringLiteral("\t\t\t\n"))) << part.out.toStdString();
    EXPECT_TRUE(part.err.startsWith(QStringLiteral("lunar: 2014-11-22: no lunar date known")))
        << part.err.toStdString();
    env.settings().setReadOnly(false);
    gReadOnlyFiles = false;
}

// A user name becomes a folder under the program folder: only a plain name,
// never the program folder itself or a way out of it.
TEST(Cli, RefusesUserNamesThatAreNotPlainFolderNames) {
    for (const QString& name :
         {QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\\b"),
          QStringLiteral("-x"), QStringLiteral("../u"), QStringLiteral("a\tb")}) {
        SCOPED_TRACE(name.toStdString());
        test::TestEnv env;
        // A data file in the program folder itself, so a name that resolved to that folder would
        // find something to read.
        env.writeFile(QStringLiteral("Schedule.his"), "\"Ver2.15\"\r\n\r\n\r\n");
        const CliRun r =
            runCli({QStringLiteral("--user"), name, QStringLiteral("records")}, env.programFolder());
        EXPECT_EQ(r.rc, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.endsWith(QStringLiteral(": not a plain user name\n"))) << r.err.toStdString();
        env.settings().setReadOnly(false);
        gReadOnlyFiles = false;
    }
}

// An error message repeats what was typed only in part: one short line
// however long the argument, with no control characters passed through.
TEST(Cli, ErrorMessagesCutLongArguments) {
    // Arguments are cut to 40 characters: 39 x's plus an ellipsis. For an option, the two dashes
    // count, leaving 37 x's.
    const QString longText(500, QLatin1Char('x'));
    const QString cut = QString(39, QLatin1Char('x')) + QChar(0x2026);
    const struct {
        QStringList args;
        QString err;
    } cases[] = {
        {{longText}, cut + QStringLiteral(": unknown command")},
        {{QStringLiteral("--") + longText},
         QStringLiteral("--") + QString(37, QLatin1Char('x')) + QChar(0x2026) +
             QStringLiteral(": unknown option")},
        {{QStringLiteral("holidays"), longText},
         QStringLiteral("holidays: ") + cut + QStringLiteral(": not a year")},
        {{QStringLiteral("lunar"), longText}, cut + QStringLiteral(": no such date")},
        {{QStringLiteral("--user"), longText + QStringLiteral("/"), QStringLiteral("version")},
         QStringLiteral("--user: ") + cut + QStringLiteral(": not a plain user name")},
        {{QStringLiteral("--user"), longText, QStringLiteral("records")},
         QStringLiteral("no user folder to read: ") + QStringLiteral("%1") + cut},
        {{QStringLiteral("lunar"), QStringLiteral("\x1b[2J2026")}, QStringLiteral("?[2J2026: no such date")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err.toStdString());
        test::TestEnv env;
        const CliRun r = runCli(c.args, env.programFolder());
        EXPECT_NE(r.rc, 0);
        // Only the first line is compared, because an unknown command or option is followed by the
        // usage.
        EXPECT_EQ(r.err.section(QLatin1Char('\n'), 0, 0),
                  QString(c.err).replace(QStringLiteral("%1"), env.programFolder()));
        env.settings().setReadOnly(false);
        gReadOnlyFiles = false;
    }
}

} // namespace
} // namespace rupa
