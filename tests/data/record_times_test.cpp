#include "data/record_times.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

struct TimesCase {
    const char* text;
    QList<QTime> times;
};

class ParseTimesTest : public testing::TestWithParam<TimesCase> {};

TEST_P(ParseTimesTest, ReadsTimeField) {
    OneData r;
    r.Time = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(ParseTimes(r), GetParam().times) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseTimesTest,
                         testing::Values(TimesCase{"", {}}, TimesCase{"0", {}}, TimesCase{"0:", {}},
                                         TimesCase{"0:8:00:00*", {}}, TimesCase{"1:8:00:00*", {QTime(8, 0)}},
                                         TimesCase{"2:9:30:00*10:15:00*", {QTime(9, 30), QTime(10, 15)}},
                                         TimesCase{"1:23:59:59*", {QTime(23, 59, 59)}},
                                         // The count limits what is read; a short text gives what it has.
                                         TimesCase{"1:8:00:00*9:00:00*", {QTime(8, 0)}},
                                         TimesCase{"3:8:00:00*", {QTime(8, 0)}},
                                         // Reading stops at the first entry that is not a time.
                                         TimesCase{"2:8:00:00*x*", {QTime(8, 0)}},
                                         TimesCase{"2:25:00:00*9:00:00*", {}}, TimesCase{"1 8:00:00*", {}},
                                         TimesCase{"x:8:00:00*", {}}));

class FormatTimesTest : public testing::TestWithParam<TimesCase> {};

TEST_P(FormatTimesTest, WritesTimeFieldThatReadsBack) {
    test::TestEnv env;
    OneData r;
    r.Time = QStringLiteral("stale");
    FormatTimes(r, GetParam().times);
    EXPECT_EQ(r.Time, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(ParseTimes(r), GetParam().times);
    EXPECT_TRUE(env.box().texts().isEmpty());
}

QList<QTime> hours(int count) {
    QList<QTime> list;
    for (int h = 0; h < count; ++h)
        list.append(QTime(h, 5, 9));
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FormatTimesTest,
    testing::Values(TimesCase{"0:", {}}, TimesCase{"1:8:00:00*", {QTime(8, 0)}},
                    TimesCase{"2:9:30:00*10:15:00*", {QTime(9, 30), QTime(10, 15)}},
                    TimesCase{"1:0:00:05*", {QTime(0, 0, 5)}},
                    TimesCase{"9:0:05:09*1:05:09*2:05:09*3:05:09*4:05:09*5:05:09*6:05:09*7:05:09*8:05:09*",
                              hours(9)}));

TEST(FormatTimesTest, TooManyTimesAreReportedAndStillWritten) {
    test::TestEnv env;
    OneData r;
    FormatTimes(r, hours(11));
    EXPECT_EQ(env.box().texts(), QStringList{QStringLiteral("SetTimeSettingでエラー。数が多すぎます。\r\n"
                                                            "エラーです。作者に連絡してください。")});
    EXPECT_TRUE(r.Time.startsWith(QStringLiteral("9:0:05:09*")));
    EXPECT_TRUE(r.Time.endsWith(QStringLiteral("*9:05:09*10:05:09*")));
    EXPECT_EQ(ParseTimes(r), hours(9));
}

} // namespace
} // namespace rupa
