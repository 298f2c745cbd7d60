/*
 * Tests for a record's Time field, stored as a count, a colon, then entries of h:mm:ss each ended
 * by '*'. ParseTimes reads that text into a list of QTime and FormatTimes writes a list back. Each
 * format row must also parse back to its own list without any message in the test environment.
 * With eleven times, the written count stops at 9 while all eleven entries are still written, so
 * reading back gives nine.
 */
#include "data/record_times.h"

#include "support/row_name.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

// Shared by both parameter tables: text is the field as stored and times is the list it stands
// for.
struct TimesCase {
    const char* name;
    const char* text;
    QList<QTime> times;
};

class ParseTimesTest : public testing::TestWithParam<TimesCase> {};

// ParseTimes reads only r.Time here, so the other fields keep their defaults.
TEST_P(ParseTimesTest, ReadsTimeField) {
    OneData r;
    r.Time = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(ParseTimes(r), GetParam().times) << GetParam().text;
}

// A bad count or a bad first entry gives an empty list. In "HourOutOfRange" the valid 9:00 after
// hour 25 is dropped too, while in "StopsAtANonTime" the valid entry before the bad one is kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseTimesTest,
    testing::Values(TimesCase{"Empty", "", {}}, TimesCase{"CountAlone", "0", {}},
                    TimesCase{"NoTimes", "0:", {}}, TimesCase{"CountZeroIgnoresTimes", "0:8:00:00*", {}},
                    TimesCase{"OneTime", "1:8:00:00*", {QTime(8, 0)}},
                    TimesCase{"TwoTimes", "2:9:30:00*10:15:00*", {QTime(9, 30), QTime(10, 15)}},
                    TimesCase{"LastSecondOfTheDay", "1:23:59:59*", {QTime(23, 59, 59)}},
                    // The count limits what is read; a short text gives what it has.
                    TimesCase{"CountLimitsTheTimes", "1:8:00:00*9:00:00*", {QTime(8, 0)}},
                    TimesCase{"ShortTextGivesWhatItHas", "3:8:00:00*", {QTime(8, 0)}},
                    // Reading stops at the first entry that is not a time.
                    TimesCase{"StopsAtANonTime", "2:8:00:00*x*", {QTime(8, 0)}},
                    TimesCase{"HourOutOfRange", "2:25:00:00*9:00:00*", {}},
                    TimesCase{"NoColonAfterCount", "1 8:00:00*", {}},
                    TimesCase{"CountNotANumber", "x:8:00:00*", {}}),
    test::RowName());

class FormatTimesTest : public testing::TestWithParam<TimesCase> {};

TEST_P(FormatTimesTest, WritesTimeFieldThatReadsBack) {
    test::TestEnv env;
    OneData r;
    // "stale" shows that FormatTimes replaces the field rather than appending to it.
    r.Time = QStringLiteral("stale");
    FormatTimes(r, GetParam().times);
    EXPECT_EQ(r.Time, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(ParseTimes(r), GetParam().times);
    EXPECT_TRUE(env.box().texts().isEmpty());
}

// Gives count times at h:05:09 for h from 0, so each entry's hour also shows its place: hours(9)
// runs from "0:05:09*" to "8:05:09*".
QList<QTime> hours(int count) {
    QList<QTime> list;
    for (int h = 0; h < count; ++h)
        list.append(QTime(h, 5, 9));
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FormatTimesTest,
    testing::Values(TimesCase{"None", "0:", {}}, TimesCase{"One", "1:8:00:00*", {QTime(8, 0)}},
                    TimesCase{"Two", "2:9:30:00*10:15:00*", {QTime(9, 30), QTime(10, 15)}},
                    TimesCase{"SecondsKept", "1:0:00:05*", {QTime(0, 0, 5)}},
                    TimesCase{"Nine",
                              "9:0:05:09*1:05:09*2:05:09*3:05:09*4:05:09*5:05:09*6:05:09*7:05:09*8:05:09*",
                              hours(9)}),
    test::RowName());

TEST(FormatTimesTest, TooManyTimesAreReportedAndStillWritten) {
    test::TestEnv env;
    OneData r;
    FormatTimes(r, hours(11));
    EXPECT_EQ(env.box().texts(), QStringList{QStringLiteral("SetTimeSettingでエラー。数が多すぎます。\r\n"
                                                            "エラーです。作者に連絡してください。")});
    // The count written is 9, yet all eleven entries follow it, ending with "10:05:09*".
    // ParseTimes obeys the count and returns only the first nine.
    EXPECT_TRUE(r.Time.startsWith(QStringLiteral("9:0:05:09*")));
    EXPECT_TRUE(r.Time.endsWith(QStringLiteral("*9:05:09*10:05:09*")));
    EXPECT_EQ(ParseTimes(r), hours(9));
}

} // namespace
} // namespace rupa
