#include "app/globals.h"
#include "app/text_file.h"
#include "cli/cli_app.h"
#include "data/data_set.h"
#include "data/holidays.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

const QByteArray kHeader("\"Ver2.15\"\r\n\r\n\r\n");

// A program folder with the shipped holiday file and a user "u" whose only
// schedule falls on a Sunday holiday and moves.
struct CliFolder {
    test::TestEnv env;
    CliFolder() {
        DATACLASS holidays;
        holidays.SETUP(kHolidayDataName, QStringLiteral("NatKyu.his"), env.programFolder(), 0,
                       kTypeSchedules);
        for (const HolidayRecord& h : ShippedHolidayRecords())
            holidays.addLoadedRecord(MakeHolidayRecord(h));
        env.writeFile(QStringLiteral("NatKyu.his"), encodeCp932(holidays.composeText()));
        env.writeFile(QStringLiteral("u/Schedule.his"),
                      kHeader + test::cp932("\r\nSch 2019/ 11/ 3\r\n買い物\r\n##EndNaiyou##hisnon\r\n\r\n"
                                            "##EndMemo##hisnon\r\n8\r\n0\r\n0\r\n\r\n001\r\n\r\n\r\n"));
        for (const char* f : {"Schedul2.his", "Official.you", "u/Personal.you"})
            env.writeFile(QString::fromLatin1(f), kHeader);
    }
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
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        return {rc, out};
    }
};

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

TEST(CliOccurrences, DayListsEachOccurrenceWithItsFileAndMoves) {
    CliFolder f;
    EXPECT_EQ(f.run({QStringLiteral("day"), QStringLiteral("2019-11-03")}).second,
              QStringLiteral("文化の日\tSch 11/ 3\t国民の休日データ\t\n"));
    EXPECT_EQ(f.run({QStringLiteral("day"), QStringLiteral("2019-11-04")}).second,
              QStringLiteral("振替休日\t\t\t\n"));
    EXPECT_EQ(f.run({QStringLiteral("day"), QStringLiteral("2019-11-05")}).second,
              QStringLiteral("買い物\tSch 2019/ 11/ 3\t個人\t11\n"));
}

TEST(CliOccurrences, BadArgumentsShowTheirUsage) {
    test::TestEnv env;
    for (const QStringList& args : {QStringList{"holidays"}, QStringList{"holidays", "20x9"},
                                    QStringList{"day", "2019-02-30"}, QStringList{"day"}}) {
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_EQ(cli::run(args, env.programFolder(), o, e), 2);
        EXPECT_TRUE(err.startsWith(QStringLiteral("usage: rupa-cli ") + args.first())) << err.toStdString();
        EXPECT_TRUE(out.isEmpty());
    }
    env.settings().setReadOnly(false);
    gReadOnlyFiles = false;
}

} // namespace
} // namespace rupa
