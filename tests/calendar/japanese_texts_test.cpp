/*
 * Tests the Japanese text helpers: month and weekday names that follow stored settings, clock
 * times in words, and DescribeDay, which writes a day's heading and sentences from the texts
 * dayRecordTexts sorts out of a record collection. Each test builds a TestEnv first, so saved
 * settings start unset. The DescribeDay tests also load a two-month rokuyo table so the heading's
 * lunar line is known.
 */
#include "calendar/japanese_texts.h"

#include "app/settings_store.h"
#include "calendar/rokuyo_table.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <memory>

namespace rupa {
namespace {

TEST(JapaneseTexts, TraditionalMonthNamesFollowIzumo) {
    test::TestEnv env;
    const QStringList names{QStringLiteral("睦月"),   QStringLiteral("如月"), QStringLiteral("弥生"),
                            QStringLiteral("卯月"),   QStringLiteral("皐月"), QStringLiteral("水無月"),
                            QStringLiteral("文月"),   QStringLiteral("葉月"), QStringLiteral("長月"),
                            QStringLiteral("神無月"), QStringLiteral("霜月"), QStringLiteral("師走")};
    EXPECT_EQ(traditionalMonthNames(), names); // nothing stored
    saveDataSetting(QStringLiteral("Izumo"), QStringLiteral("True"));
    QStringList izumo = names;
    // Index 9 is the tenth month, and only that name changes when Izumo is on.
    izumo[9] = QStringLiteral("神有月");
    EXPECT_EQ(traditionalMonthNames(), izumo);
    saveDataSetting(QStringLiteral("Izumo"), QStringLiteral("False"));
    // dataSettingFlag reads the stored "False" as false, so the plain tenth-month name comes back.
    EXPECT_EQ(traditionalMonthName(10, dataSettingFlag(QStringLiteral("Izumo"), false)),
              QStringLiteral("神無月"));
    EXPECT_EQ(traditionalMonthName(10, true), QStringLiteral("神有月"));
    // Month numbers run 1 to 12; 0 and 13 give an empty string whatever the flag.
    EXPECT_TRUE(traditionalMonthName(0, false).isEmpty());
    EXPECT_TRUE(traditionalMonthName(13, true).isEmpty());
}

TEST(JapaneseTexts, WeekdayNamesFollowYoubiNihongo) {
    test::TestEnv env;
    const QStringList english{QStringLiteral("Sun."), QStringLiteral("Mon."), QStringLiteral("Tue."),
                              QStringLiteral("Wed."), QStringLiteral("Thu."), QStringLiteral("Fri."),
                              QStringLiteral("Sat.")};
    EXPECT_EQ(weekdayNames(), english);
    // Here the setting is stored as "1" and "0", where Izumo used "True" and "False".
    saveDataSetting(QStringLiteral("YoubiNihongo"), QStringLiteral("1"));
    EXPECT_EQ(weekdayNames().join(QString()), QStringLiteral("日月火水木金土"));
    saveDataSetting(QStringLiteral("YoubiNihongo"), QStringLiteral("0"));
    EXPECT_EQ(weekdayNames(), english);
}

TEST(JapaneseTexts, TimeOfDay) {
    // Input is minutes since midnight. Worked: 905 is 15:05, so afternoon 3 and 5 minutes, each
    // padded to two places. Both 0 and 720 read 12, but with different prefixes.
    const std::pair<int, const char*> cases[] = {
        {0, "夜の 12時  0分"},   {30, "夜の 12時 30分"},  {719, "午前 11時 59分"}, {720, "昼の 12時  0分"},
        {780, "午後  1時  0分"}, {905, "午後  3時  5分"}, {65, "午前  1時  5分"},  {1439, "午後 11時 59分"},
    };
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(TimeOfDayText(minutes), QString::fromUtf8(text)) << minutes;
}

struct Rec {
    const char* syubetu;
    const char* naiyou;
    const char* memo;
};

RecordCollection records(std::initializer_list<Rec> list) {
    RecordCollection c;
    for (const Rec& r : list) {
        auto record = std::make_shared<OneData>();
        record->Syubetu = QString::fromUtf8(r.syubetu);
        record->Naiyou = QString::fromUtf8(r.naiyou);
        record->Memo = QString::fromUtf8(r.memo);
        c.add(record);
    }
    return c;
}

class DescribeDayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 2014-09-27 is three days after the first start, so it is lunar 9月4日. The second line
        // gives that month an end; without it, the month would be computed instead.
        env.writeFile(QStringLiteral("rokuyou.dat"), "2014-09-24,9\r\n2014-10-24,59\r\n");
        LoadRokuyoTable();
    }
    // A Saturday, lunar 9月4日.
    const QDate day{2014, 9, 27};
    const QString heading = QStringLiteral("2014年9月27日土曜日\r\n赤口 旧暦9月4日\r\n");
    test::TestEnv env;
};

TEST_F(DescribeDayTest, SentencesForEachMixOfRecords) {
    struct Case {
        const char* what;
        RecordCollection records;
        const char* body;
    };
    // Kinds must match exactly: "記念日 " with a trailing space, "休日出勤" and "IC1" count as schedules.
    // Holidays come first, then anniversaries in a sentence of their own, then schedules. Each
    // memo goes on the line after its content.
    const Case cases[] = {
        {"nothing", records({}), "この日は\r\n特に御予定はございません。"},
        {"an anniversary", records({{"記念日", "結婚記念日", ""}}), "この日は\r\n結婚記念日\r\nです。"},
        {"a holiday and an anniversary", records({{"記念日", "A", ""}, {"国民の休日", "H", ""}}),
         "この日は\r\nH\r\nです。\r\nまた\r\nA\r\nでもあります。"},
        {"a holiday and a schedule with a memo",
         records({{"国民の休日", "体育の日", ""}, {"", "会議", "3階"}}),
         "この日は\r\n体育の日\r\nです。\r\n御予定は\r\n会議\r\n3階\r\nとなっております。"},
        {"schedules only; kinds that merely resemble holidays or anniversaries",
         records({{"IC1", "誕生日", ""}, {"休日出勤", "出勤", ""}, {"記念日 ", "式", "\r\n"}}),
         "この日の御予定は\r\n誕生日\r\n出勤\r\n式\r\nです。"},
        {"all three", records({{"振替休日", "振替休日", ""}, {"記念日", "A", "M"}, {"", "S", ""}}),
         "この日は\r\n振替休日\r\nです。\r\nまた\r\nA\r\nM\r\nでもあります。\r\n御予定は\r\nS\r\nとなっており"
         "ます。"},
        {"an anniversary and a schedule", records({{"", "S\r\n", "m\r\n\r\n"}, {"記念日", "A", ""}}),
         "この日は\r\nA\r\nです。\r\n御予定は\r\nS\r\n\r\nm\r\nとなっております。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DescribeDay(day, dayRecordTexts(c.records)), heading + QString::fromUtf8(c.body));
    }
}

TEST_F(DescribeDayTest, ListsDropOnlyTrailingLineEnds) {
    // Worked: "\r\n朝\r\n" is joined to "夜" by a line end, giving "\r\n朝\r\n\r\n夜". Only the memo's
    // trailing "\r\n\r\n" at the very end is dropped.
    const DayRecordTexts texts = dayRecordTexts(records({{"", "\r\n朝\r\n", ""}, {"", "夜", "\r\n\r\n"}}));
    EXPECT_EQ(texts.schedules, QStringLiteral("\r\n朝\r\n\r\n夜"));
    EXPECT_TRUE(texts.holidays.isEmpty());
    EXPECT_TRUE(texts.anniversaries.isEmpty());
}

TEST_F(DescribeDayTest, HeadingFollowsGengouAndMissingLunarLine) {
    saveDataSetting(QStringLiteral("Gengou"), QStringLiteral("1"));
    // With Gengou set to "1", the year is written as an era year.
    EXPECT_TRUE(DescribeDay(day, QString(), QString(), QString())
                    .startsWith(QStringLiteral("平成26年9月27日土曜日\r\n赤口 旧暦9月4日\r\nこの日は\r\n")));
    saveDataSetting(QStringLiteral("Gengou"), QStringLiteral("0"));
    // 2101-01-01 has neither a table nor a computed lunar date, so the lunar line is empty and the
    // heading ends in a blank line.
    EXPECT_EQ(DescribeDay(QDate(2101, 1, 1), QString(), QStringLiteral("A"), QString()),
              QStringLiteral("2101年1月1日土曜日\r\n\r\nこの日は\r\nA\r\nです。"));
}

} // namespace
} // namespace rupa
