/*
 * Runs the lunar subcommand through cli::run with output and error captured in strings, then
 * checks exit codes, tab-separated day lines and usage errors. runCli clears both read-only flags
 * after each run, so several runs in one test start alike.
 */
#include "cli/cli_app.h"

#include "app/globals.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

struct CliRun {
    int rc = 0;
    QString out, err;
};

CliRun runCli(test::TestEnv& env, const QStringList& args) {
    CliRun r;
    QTextStream out(&r.out), err(&r.err);
    r.rc = cli::run(args, env.programFolder(), out, err);
    // Cleared after every run, whatever the exit code, so a later runCli call does not start
    // read-only.
    env.settings().setReadOnly(false);
    gReadOnlyFiles = false;
    return r;
}

TEST(CliLunar, PrintsEachDayFromTableThenComputation) {
    test::TestEnv env;
    env.writeFile(QStringLiteral("rokuyou.dat"), "2014-09-24,9\r\n2014-10-24,59\r\n2014-11-22,10\r\n");
    const CliRun r =
        runCli(env, {QStringLiteral("lunar"), QStringLiteral("2014-11-20"), QStringLiteral("2014-11-22")});
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.err.isEmpty());
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    // The output ends with a newline, so three day lines split into four parts, the last one
    // empty.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("2014-11-20\t赤口\t9\t28\t1"));
    EXPECT_EQ(lines[1], QStringLiteral("2014-11-21\t先勝\t9\t29\t1"));
    // The last month of the table is computed: rokuyo only.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2014-11-22\t")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("\t0\t0\t0")));
    // Guards against a computed day whose name column came out empty.
    EXPECT_NE(lines[2], QStringLiteral("2014-11-22\t\t0\t0\t0"));
    EXPECT_EQ(lines[3], QString());

    const CliRun one = runCli(env, {QStringLiteral("lunar"), QStringLiteral("1850-01-01")});
    // A single date prints one line; for this early date even the name column is empty.
    EXPECT_EQ(one.out, QStringLiteral("1850-01-01\t\t0\t0\t0\n"));
}

TEST(CliLunar, RejectsBadDates) {
    test::TestEnv env;
    for (const QStringList& args :
         {QStringList{QStringLiteral("lunar")},
          QStringList{QStringLiteral("lunar"), QStringLiteral("2014-02-30")},
          QStringList{QStringLiteral("lunar"), QStringLiteral("2014-03-02"), QStringLiteral("2014-03-01")},
          QStringList{QStringLiteral("lunar"), QStringLiteral("a"), QStringLiteral("b"),
                      QStringLiteral("c")}}) {
        const CliRun r = runCli(env, args);
        // No date, 30 February, an end before the start and three dates must all exit with 2 and
        // print only the usage text on the error stream.
        EXPECT_EQ(r.rc, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("usage: rupa-cli lunar")));
    }
}

} // namespace
} // namespace rupa
