/*
 * Tests for the kind-based record helpers. MakeSetDate and KindNumber turn a kind index and a date
 * into a SetDate code and a number. NewRecord builds a blank record whose look comes from its
 * kind, the process-wide gDefaultKikan and an ini icon value. GroupOfDate pulls one kind's group
 * out of a day's collection. The NewRecord and GroupOfDate tests pick a user in a TestEnv before
 * calling, and any ini value they rely on is written after that choice.
 */
#include "data/record_groups.h"

#include "app/globals.h"
#include "app/ini_file.h"
#include "data/data_file.h"
#include "support/row_name.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

// One row of the parameter table: name labels the row, kind goes to both MakeSetDate and
// KindNumber, and code and number are the expected results. An empty code with number 0 marks a
// kind outside the known range.
struct KindCase {
    const char* name;
    int kind;
    const char* code;
    int number;
};

class MakeSetDateTest : public ::testing::TestWithParam<KindCase> {};

// 2000-01-10: a Monday in the second week of January, in an A week.
TEST_P(MakeSetDateTest, CodeAndNumberOfEachKind) {
    // The date is the same in every row, so the codes differ only by kind. KindNumber takes no
    // date, so the second number check shows that the number depends on the kind alone.
    const KindCode k = MakeSetDate(GetParam().kind, QDate(2000, 1, 10));
    EXPECT_EQ(k.code, QString::fromLatin1(GetParam().code));
    EXPECT_EQ(k.number, GetParam().number);
    EXPECT_EQ(KindNumber(GetParam().kind), GetParam().number);
}

// Kinds 0 to 6 each have a row, and 7 and -1 check that anything outside that range gives an empty
// code and number 0.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, MakeSetDateTest,
    ::testing::Values(KindCase{"Once", 0, "Sch 2000/ 1/ 10", 1}, KindCase{"Yearly", 1, "Sch 1/ 10", 3},
                      KindCase{"YearlyNthWeekday", 2, "Sch 1/ 99/ 2/ 1", 5},
                      KindCase{"Monthly", 3, "Tei 10: 10", 13},
                      KindCase{"MonthlyNthWeekday", 4, "Tei 2: 1", 14},
                      KindCase{"Biweekly", 5, "Tei 0: 11", 12}, KindCase{"Weekly", 6, "Tei 0: 1", 11},
                      KindCase{"UnknownKind", 7, "", 0}, KindCase{"NegativeKind", -1, "", 0}),
    test::RowName());

TEST(NewRecordTest, TakesTheKindsLookTheDefaultPeriodAndTheFilesIcon) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    ASSERT_TRUE(WriteIniValue(QStringLiteral("DefaultIconNum"), QStringLiteral("File:Schedule.his:Type:03"),
                              QStringLiteral("17")));
    // gDefaultKikan is process-wide, so it is saved here and restored after the last check; later
    // tests then see the old value.
    const int savedKikan = gDefaultKikan;
    gDefaultKikan = 15;
    DATACLASS file;
    file.SETUP(QStringLiteral("個人"), QStringLiteral("Schedule.his"), env.programFolder(), 0,
               kTypeSchedules);

    const RecordPtr yearly = NewRecord(1, QStringLiteral("Sch 1/ 10"), &file);
    EXPECT_EQ(yearly->Mark, QStringLiteral("○"));
    EXPECT_EQ(yearly->Color, 1);
    EXPECT_EQ(yearly->Kikan, 15);
    EXPECT_EQ(yearly->Icon, 0);
    EXPECT_EQ(yearly->SetDate, QStringLiteral("Sch 1/ 10"));
    EXPECT_EQ(yearly->Container, &file);
    EXPECT_TRUE(yearly->Naiyou.isEmpty() && yearly->Kakutyou.isEmpty() && yearly->Syubetu.isEmpty());

    // The ini key written above names Schedule.his and Type:03. Only this kind 3 record picks up
    // icon 17, while the kind 1 record keeps icon 0.
    const RecordPtr monthly = NewRecord(3, QStringLiteral("Tei 10: 10"), &file);
    EXPECT_EQ(monthly->Mark, QStringLiteral("＿"));
    EXPECT_EQ(monthly->Color, 2);
    EXPECT_EQ(monthly->Icon, 17);
    gDefaultKikan = savedKikan;
}

// Flattens a collection into "key=Naiyou" strings in collection order, so one comparison covers
// keys, order and which record sits where.
QStringList describe(const RecordCollection& records) {
    QStringList out;
    for (qsizetype i = 0; i < records.count(); ++i)
        out << records.keyAt(i) + QLatin1Char('=') + records.at(i)->Naiyou;
    return out;
}

// Builds a record with only SetDate and Naiyou set; everything else keeps OneData's defaults.
RecordPtr record(const QString& code, const QString& naiyou) {
    auto r = std::make_shared<OneData>();
    r->SetDate = code;
    r->Naiyou = naiyou;
    return r;
}

TEST(GroupOfDateTest, PicksTheKindsGroupInOrderAndClosesGaps) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    RecordCollection day;
    const RecordPtr third = record(QStringLiteral("Tei 0: 1: 10"), QStringLiteral("third"));
    day.add(third);
    day.add(record(QStringLiteral("Tei 0: 1"), QStringLiteral("first")));
    day.add(record(QStringLiteral("Sch 1/ 10"), QStringLiteral("yearly")));
    day.add(record(QStringLiteral("Tei 0: 1: 2"), QStringLiteral("second")));
    day.add(record(QStringLiteral("Tei 0: 11"), QStringLiteral("biweekly")));

    // Kind 6 takes "Tei 0: 1" and its "Tei 0: 1: n" members, orders them by n (2 before 10) and
    // renumbers them 1 and 2 with no gap. "Tei 0: 11" and the yearly record stay out. The records
    // returned are copies, so the source record keeps ": 10".
    const RecordCollection weekly = GroupOfDate(6, day, QDate(2000, 1, 10), nullptr);
    EXPECT_EQ(describe(weekly), (QStringList{"Tei 0: 1=first", "Tei 0: 1: 1=second", "Tei 0: 1: 2=third"}));
    EXPECT_EQ(weekly.at(2)->SetDate, QStringLiteral("Tei 0: 1: 2"));
    EXPECT_NE(weekly.at(2), third) << "copies, not the records themselves";
    EXPECT_EQ(third->SetDate, QStringLiteral("Tei 0: 1: 10"));

    EXPECT_EQ(describe(GroupOfDate(5, day, QDate(2000, 1, 10), nullptr)), QStringList{"Tei 0: 11=biweekly"});

    // With nothing of kind 4 in the day, the group is one blank record. It carries the kind's code
    // for that date, the same "Tei 2: 1" as the MakeSetDate row, and colour 2.
    const RecordCollection none = GroupOfDate(4, day, QDate(2000, 1, 10), nullptr);
    ASSERT_EQ(none.count(), 1);
    EXPECT_EQ(none.at(0)->SetDate, QStringLiteral("Tei 2: 1"));
    EXPECT_TRUE(none.at(0)->Naiyou.isEmpty());
    EXPECT_EQ(none.at(0)->Color, 2);
}

} // namespace
} // namespace rupa
