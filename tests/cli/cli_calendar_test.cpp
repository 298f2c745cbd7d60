/*
 * Runs the lunar and describe commands through cli::run against files written into a TestEnv
 * program folder, then checks exit codes, standard output and standard error. lunar prints one
 * tab-separated line per day of a range. describe reads the user's schedule file and prints
 * DescribeDay's text with plain "\n" line ends. Exit code 2 marks bad arguments or dates, and 1 a
 * missing user.
 */
#include "cli/cli_app.h"

#include "app/globals.h"
#include "app/text_file.h"
#include "data/data_file.h"
#include "data/data_set.h"
#include "data/date_code.h"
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
    // Settings and data files are switched back to writable after every run, so later runs in the
    // same test start writable.
    r.rc = cli::run(args, env.programFolder(), out, err);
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
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    // 2014-11-20 is 27 days after 2014-10-24, so it is day 28 of the leap ninth month, and the
    // month field shows 9, not 59.
    EXPECT_EQ(lines[0], QStringLiteral("2014-11-20\t赤口\t9\t28\t1"));
    EXPECT_EQ(lines[1], QStringLiteral("2014-11-21\t先勝\t9\t29\t1"));
    // The last month of the table is computed: rokuyo only, the lunar fields
    // empty and the day named on standard error.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2014-11-22\t")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("\t\t\t")));
    EXPECT_NE(lines[2], QStringLiteral("2014-11-22\t\t\t\t"));
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("lunar: 2014-11-22: no lunar date known")))
        << r.err.toStdString();
    // The output ends in "\n", so splitting leaves an empty last element.
    EXPECT_EQ(lines[3], QString());

    // Before the computation's first day: an error, not an empty line.
    const CliRun one = runCli(env, {QStringLiteral("lunar"), QStringLiteral("1850-01-01")});
    // 1850 is before the computation's range, so the command fails rather than printing an empty
    // row.
    EXPECT_EQ(one.rc, 2);
    EXPECT_TRUE(one.out.isEmpty());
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
        EXPECT_EQ(r.rc, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
    }
}

// The user's personal schedule file, written as the program writes it.
void writeSchedules(test::TestEnv& env, const QList<OneData>& records) {
    DATACLASS file;
    // The file is written through DATACLASS's compose path and encoded as CP932, so the command
    // reads what the program itself would save.
    file.SETUP(QStringLiteral("個人"), QStringLiteral("Schedule.his"), userFolder(), 1, kTypeSchedules);
    for (const OneData& r : records)
        file.addLoadedRecord(std::make_shared<OneData>(r));
    env.writeFile(gUserName + QStringLiteral("/Schedule.his"), encodeCp932(file.composeText()));
}

TEST(CliDescribe, TellsTheDayFromTheUsersRecords) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    env.writeFile(QStringLiteral("rokuyou.dat"), "2014-09-24,9\r\n2014-10-24,59\r\n");
    OneData meeting;
    // 2014-10-13 is 19 days after 2014-09-24, so it is day 20 of the ninth lunar month: (9 + 20 +
    // 4) mod 6 = 3, which gives 仏滅. The holiday line is not in the file, which holds only the two
    // schedules.
    meeting.SetDate = codeOnce(2014, 10, 13);
    meeting.Naiyou = QStringLiteral("会議");
    meeting.Memo = QStringLiteral("3階");
    OneData other = meeting;
    other.SetDate = codeOnce(2014, 10, 14);
    other.Naiyou = QStringLiteral("別の日");
    writeSchedules(env, {meeting, other});

    const CliRun r = runCli(env, {QStringLiteral("--user"), QStringLiteral("u"), QStringLiteral("describe"),
                                  QStringLiteral("2014-10-13")});
    // The command fills the global schedule and errand sets, and releasing them keeps their
    // records out of later tests.
    gSchedules.Release();
    gErrands.Release();
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("2014年10月13日月曜日\n仏滅 旧暦9月20日\nこの日は\n体育の日\nです。\n"
                                    "御予定は\n会議\n3階\nとなっております。\n"));
}

TEST(CliDescribe, NeedsADateAndAUser) {
    test::TestEnv env;
    // An impossible date and a missing date are both usage errors with code 2.
    EXPECT_EQ(runCli(env, {QStringLiteral("describe"), QStringLiteral("2014-10-32")}).rc, 2);
    EXPECT_EQ(runCli(env, {QStringLiteral("describe")}).rc, 2);
    const CliRun noUser = runCli(env, {QStringLiteral("--user"), QStringLiteral("nobody"),
                                       QStringLiteral("describe"), QStringLiteral("2014-10-13")});
    EXPECT_EQ(noUser.rc, 1);
    EXPECT_TRUE(noUser.out.isEmpty());
}

} // namespace
} // namespace rupa
