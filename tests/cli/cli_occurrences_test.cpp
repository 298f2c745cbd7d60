/*
 * Drives the holidays, day, lunar, describe and version commands and the option parser through
 * cli::run on a program folder built by CliFolder, and checks exact output, exit codes and error
 * lines. CliFolder writes the holiday file from the shipped holiday records and gives user u one
 * schedule on Sunday 2019-11-03. Its destructor releases gSchedules and gErrands and makes
 * settings and files writable again, so the next CliFolder starts from empty globals.
 * CliFolder::run prepends --user u and fails the test on any stderr text, while runRaw passes
 * arguments unchanged for the error cases.
 */
#include "app/globals.h"
#include "app/text_file.h"
#include "cli/cli_app.h"
#include "data/data_set.h"
#include "data/holidays.h"
#include "support/test_env.h"

#include "app/settings_store.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

// Written alone, the header makes an empty but readable data file; it also starts the user's
// schedule file.
const QByteArray kHeader("\"Ver2.15\"\r\n\r\n\r\n");

// A program folder with the shipped holiday file and a user "u" whose only
// schedule falls on a Sunday holiday and moves.
struct CliFolder {
    test::TestEnv env;
    CliFolder() {
        // The holiday file is built from the shipped records through DATACLASS and written
        // CP932-encoded, so the holiday days come from the same data the program ships.
        DATACLASS holidays;
        holidays.SETUP(kHolidayDataName, QStringLiteral("NatKyu.his"), env.programFolder(), 0,
                       kTypeSchedules);
        for (const HolidayRecord& h : ShippedHolidayRecords())
            holidays.addLoadedRecord(MakeHolidayRecord(h));
        env.writeFile(QStringLiteral("NatKyu.his"), encodeCp932(holidays.composeText()));
        // The one user schedule uses the date code for 2019-11-03, which is also a holiday. The
        // day test expects it on 2019-11-05, past both the holiday and the 11-04 substitute
        // holiday.
        env.writeFile(QStringLiteral("u/Schedule.his"),
                      kHeader + test::cp932("\r\nSch 2019/ 11/ 3\r\n買い物\r\n##EndNaiyou##hisnon\r\n\r\n"
                                            "##EndMemo##hisnon\r\n8\r\n0\r\n0\r\n\r\n001\r\n\r\n\r\n"));
        // The remaining shared and personal data files exist but hold no records, so only the
        // holiday file and the one schedule supply data.
        for (const char* f : {"Schedul2.his", "Official.you", "u/Personal.you"})
            env.writeFile(QString::fromLatin1(f), kHeader);
    }
    // The data sets are globals that outlive the fixture, and the CLI run leaves the settings and
    // files read-only; both are reset here for the next test.
    ~CliFolder() {
        gSchedules.Release();
        gErrands.Release();
        env.settings().setReadOnly(false);
        gReadOnlyFiles = false;
    }
    std::pair<int, QString> run(const QStringList& args) {
        QString out, err;
        QTextStream o(&out), e(&err);
        const int rc = cli::run(QStringList{QStringLiteral("--user"), QStringLiteral("u")} + args,
                                env.programFolder(), o, e);
        // Any error text fails the calling test, but rc and out are still returned so the caller's
        // checks also run.
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        return {rc, out};
    }
};

// The list holds the days derived from the shipped records as well as named holidays, in date
// order. For example, 2019-11-04 follows the Sunday 11-03 holiday as a substitute day.
TEST(CliOccurrences, HolidaysOfAYearInDateOrder) {
    CliFolder f;
    const auto [rc, out] = f.run({QStringLiteral("holidays"), QStringLiteral("2019")});
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out,
              QStringLiteral("2019-01-01\t元日\n2019-01-14\t成人の日\n2019-02-11\t建国記念の日\n"
                             "2019-03-21\t春分の日\n2019-04-29\t昭和の日\n2019-04-30\t国民の休日\n"
                             "2019-05-01\t天皇の即位の日\n2019-05-02\t国民の休日\n2019-05-03\t憲法記念日\n"
                             "2019-05-04\tみどりの日\n2019-05-05\tこどもの日\n2019-05-06\t振替休日\n"
                             "2019-07-15\t海の日\n2019-08-11\t山の日\n2019-08-12\t振替休日\n"
                             "2019-09-16\t敬老の日\n2019-09-23\t秋分の日\n2019-10-14\t体育の日\n"
                             "2019-10-22\t即位礼正殿の儀\n2019-11-03\t文化の日\n2019-11-04\t振替休日\n"
                             "2019-11-23\t勤労感謝の日\n"));
}

// Each day line is name, date code, data label and a last field. 11-04 has no record of its own,
// so its three fields stay empty. 11-05 shows the user's moved schedule with the 個人 label.
TEST(CliOccurrences, DayListsEachOccurrenceWithItsFileAndMoves) {
    CliFolder f;
    EXPECT_EQ(f.run({QStringLiteral("day"), QStringLiteral("2019-11-03")}).second,
              QStringLiteral("文化の日\tSch 11/ 3\t国民の休日データ\t\n"));
    EXPECT_EQ(f.run({QStringLiteral("day"), QStringLiteral("2019-11-04")}).second,
              QStringLiteral("振替休日\t\t\t\n"));
    EXPECT_EQ(f.run({QStringLiteral("day"), QStringLiteral("2019-11-05")}).second,
              QStringLiteral("買い物\tSch 2019/ 11/ 3\t個人\t11\n"));
}

// runRaw keeps the exit code and both streams without asserting anything, for tests that expect
// errors or no user.
struct CliResult {
    int rc = 0;
    QString out, err;
};

CliResult runRaw(const QString& folder, const QStringList& args) {
    CliResult r;
    QTextStream o(&r.out), e(&r.err);
    r.rc = cli::run(args, folder, o, e);
    return r;
}

// Each bad argument is named with what is wrong with it; nothing reaches standard output.
TEST(CliOccurrences, BadArgumentsSayWhatIsWrong) {
    CliFolder f;
    const QString u = QStringLiteral("--user"), user = QStringLiteral("u");
    // Each message must be the whole of stderr. Dates must be zero-padded real days from
    // 1873-01-01 to 2100-12-31, so 2019-2-3 and 2014-02-30 fail. Holiday years run from 1955 to
    // 2100. An empty --user value counts as missing. records and describe refuse to run when no
    // user is stored or passed.
    const std::pair<QStringList, QString> cases[] = {
        {{u, user, "lunar", "2027-13-45"}, "2027-13-45: no such date\n"},
        {{u, user, "lunar", "2014-03-01", "2014-02-30"}, "2014-02-30: no such date\n"},
        {{u, user, "lunar", "2014-03-02", "2014-03-01"}, "lunar: the range runs backwards\n"},
        {{u, user, "lunar", "1850-01-01"}, "lunar: 1850-01-01: days from 1873-01-01 to 2100-12-31 only\n"},
        {{u, user, "lunar", "2100-12-31", "2101-01-01"},
         "lunar: 2101-01-01: days from 1873-01-01 to 2100-12-31 only\n"},
        {{u, user, "lunar"}, "usage: rupa-cli lunar FROM [TO]   (dates as YYYY-MM-DD)\n"},
        {{u, user, "holidays", "1954"}, "holidays: year 1955\u20132100\n"},
        {{u, user, "holidays", "2101"}, "holidays: year 1955\u20132100\n"},
        {{u, user, "holidays", "20x9"}, "holidays: 20x9: not a year\n"},
        {{u, user, "holidays"}, "usage: rupa-cli holidays YEAR\n"},
        {{u, user, "day", "2019-02-30"}, "2019-02-30: no such date\n"},
        {{u, user, "day", "2019-2-3"}, "2019-2-3: no such date\n"},
        {{u, user, "day"}, "usage: rupa-cli day YYYY-MM-DD\n"},
        {{u, user, "memo", "--date", "2019-04-31"}, "2019-04-31: no such date\n"},
        {{u, user, "describe", "2101-01-01"},
         "describe: 2101-01-01: days from 1873-01-01 to 2100-12-31 only\n"},
        {{u, "../u", "version"}, "--user: ../u: not a plain user name\n"},
        {{u, "a/b", "records"}, "--user: a/b: not a plain user name\n"},
        {{u}, "--user: needs a value\n"},
        {{u, "", "version"}, "--user: needs a value\n"},
        {{"--program-folder"}, "--program-folder: needs a value\n"},
        {{"records"}, "no user yet: start Rupa once, or pass --user NAME\n"},
        {{"describe", "2019-11-03"}, "no user yet: start Rupa once, or pass --user NAME\n"},
    };
    for (const auto& [args, message] : cases) {
        // Labels a failure with the argument list of the case that failed.
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliResult r = runRaw(f.env.programFolder(), args);
        EXPECT_EQ(r.rc, 2);
        EXPECT_EQ(r.err, message);
        EXPECT_TRUE(r.out.isEmpty());
    }
    // An unknown option or command gives its own line first and then the usage; only that prefix
    // is checked.
    const CliResult unknown = runRaw(f.env.programFolder(), {"--frob", "version"});
    EXPECT_EQ(unknown.rc, 2);
    EXPECT_TRUE(unknown.err.startsWith("--frob: unknown option\nusage: rupa-cli"))
        << unknown.err.toStdString();
    const CliResult nope = runRaw(f.env.programFolder(), {"nope"});
    EXPECT_TRUE(nope.err.startsWith("nope: unknown command\nusage: rupa-cli")) << nope.err.toStdString();
}

// Asking for help is not an error: exit code 0, usage on stdout, nothing on stderr, for the
// top-level option and a per-command --help alike.
TEST(CliOccurrences, HelpGoesToStandardOutput) {
    CliFolder f;
    for (const QStringList& args :
         {QStringList{"--help"}, QStringList{"lunar", "--help"}, QStringList{"-h"}}) {
        const CliResult r = runRaw(f.env.programFolder(), args);
        EXPECT_EQ(r.rc, 0);
        EXPECT_TRUE(r.out.startsWith("usage: rupa-cli")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("holidays YEAR"));
        EXPECT_TRUE(r.err.isEmpty());
    }
}

// Without any user the commands that need no user's data still work, from
// the program folder's own files; a stored name that is not plain is refused.
TEST(CliOccurrences, WithoutAUserOnlyTheProgramFoldersDaysAreRead) {
    // CliFolder stores no UserName and runRaw passes no --user, so these runs read only the
    // program folder's files.
    CliFolder f;
    const CliResult holidays = runRaw(f.env.programFolder(), {"holidays", "2019"});
    EXPECT_EQ(holidays.rc, 0) << holidays.err.toStdString();
    EXPECT_TRUE(holidays.out.startsWith("2019-01-01\t元日\n2019-01-14\t成人の日\n"))
        << holidays.out.toStdString();
    EXPECT_TRUE(holidays.out.contains("2019-11-04\t振替休日\n"));
    const CliResult lunar = runRaw(f.env.programFolder(), {"lunar", "2019-11-03"});
    EXPECT_EQ(lunar.rc, 0) << lunar.err.toStdString();
    EXPECT_TRUE(lunar.out.startsWith("2019-11-03\t"));
    EXPECT_EQ(runRaw(f.env.programFolder(), {"version"}).rc, 0);

    // The earlier runs left the settings read-only, so writing is switched back on before the
    // unsafe name is stored.
    f.env.settings().setReadOnly(false);
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("../u"));
    // The stored name is checked like a typed one, and the error says it came from the settings
    // store.
    const CliResult stored = runRaw(f.env.programFolder(), {"day", "2019-11-03"});
    EXPECT_EQ(stored.rc, 2);
    EXPECT_EQ(stored.err, QStringLiteral("stored user name: ../u: not a plain user name\n"));
    EXPECT_TRUE(stored.out.isEmpty());
}

} // namespace
} // namespace rupa
