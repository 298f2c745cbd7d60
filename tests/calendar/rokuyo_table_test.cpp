/*
 * Tests the rokuyo table. LoadRokuyoTable reads rokuyou.dat lines, each a month's first day and
 * its month number, into the parallel global lists gLunarStarts and gLunarMonths. GetRokuyoText
 * answers a date from them by counting the lunar day from the month's start, or falls back to the
 * platform lunar computation outside the table. A damaged file brings one message box and keeps
 * only the records read before the fault. Each test writes its own table through a fresh TestEnv
 * before loading, and each load replaces the lists.
 */
#include "calendar/rokuyo_table.h"

#include "calendar/japanese_texts.h"
#include "platform/lunar/lunisolar.h"
#include "support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// Six months of the shipped table around the leap ninth month of 2014.
const QByteArray kTableSlice = "2014-09-24,9\r\n"
                               "2014-10-24,59\r\n"
                               "2014-11-22,10\r\n"
                               "2014-12-22,11\r\n"
                               "2015-01-20,12\r\n"
                               "2015-02-19,1\r\n";

// Month and day start at -1 so a test can see that GetRokuyoText wrote both out-parameters.
struct Lookup {
    QString name;
    int month = -1;
    int day = -1;
};

Lookup lookUp(const QDate& date) {
    Lookup r;
    r.name = GetRokuyoText(date, r.month, r.day);
    return r;
}

// The rokuyo the built-in computation gives, reached without the table.
QString computedName(const QDate& date) {
    // Gives an empty name when the platform has no lunar date for the day.
    const auto lunar = platform::lunarDateOf(date.year(), date.month(), date.day());
    return lunar ? rokuyoNameTable().value(platform::rokuyoIndex(*lunar)) : QString();
}

class RokuyoTable : public ::testing::Test {
protected:
    void load(const QByteArray& table) {
        env.writeFile(QStringLiteral("rokuyou.dat"), table);
        LoadRokuyoTable();
    }
    test::TestEnv env;
};

TEST_F(RokuyoTable, DaysInsideTheTableCountFromTheMonthStart) {
    load(kTableSlice);
    ASSERT_TRUE(env.box().shown.isEmpty());
    struct Case {
        QDate date;
        const char* name;
        int month, day;
        const char* line;
    };
    // Month numbers above 50 mark a leap month, so 59 is the leap ninth. Days count from the
    // start: 2014-11-21 is 28 days after 2014-10-24, so it is day 29. The rokuyo uses the base
    // month, (9 + 29 + 4) mod 6 = 0, which gives 先勝, and LunarDateText writes the leap as " 閏9月".
    const Case cases[] = {
        {QDate(2014, 9, 24), "先負", 9, 1, "先負 旧暦9月1日"},
        {QDate(2014, 9, 27), "赤口", 9, 4, "赤口 旧暦9月4日"}, // (9 + 4 + 4) mod 6 = 5
        {QDate(2014, 10, 24), "先負", 59, 1, "先負 旧暦 閏9月1日"},
        {QDate(2014, 11, 21), "先勝", 59, 29, "先勝 旧暦 閏9月29日"},
        {QDate(2014, 11, 22), "仏滅", 10, 1, "仏滅 旧暦10月1日"},
        {QDate(2015, 2, 18), "大安", 12, 30, "大安 旧暦12月30日"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        const Lookup r = lookUp(c.date);
        EXPECT_EQ(r.name, QString::fromUtf8(c.name));
        EXPECT_EQ(r.month, c.month);
        EXPECT_EQ(r.day, c.day);
        EXPECT_EQ(LunarDateText(c.date), QString::fromUtf8(c.line));
    }
}

TEST_F(RokuyoTable, FirstDayOfTheFirstMonthIsSensho) {
    load("2015-02-19,1\r\n2015-03-20,2\r\n");
    const Lookup r = lookUp(QDate(2015, 2, 19));
    EXPECT_EQ(r.name, QStringLiteral("先勝")); // (1 + 1 + 4) mod 6 = 0
    EXPECT_EQ(r.day, 1);
}

TEST_F(RokuyoTable, DatesOutsideTheTableAreComputedWithoutALunarDate) {
    load(kTableSlice);
    // The last month's length is unknown, so from its first day on the date is computed.
    for (const QDate& date : {QDate(2014, 9, 23), QDate(2015, 2, 19), QDate(2015, 6, 1), QDate(1873, 1, 1),
                              QDate(1899, 12, 31), QDate(2100, 12, 31)}) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        // Month and day 0 mark a computed answer, and LunarDateText then shows only the rokuyo
        // name.
        const Lookup r = lookUp(date);
        ASSERT_FALSE(computedName(date).isEmpty());
        EXPECT_EQ(r.name, computedName(date));
        EXPECT_EQ(r.month, 0);
        EXPECT_EQ(r.day, 0);
        EXPECT_EQ(LunarDateText(date), r.name);
    }
}

TEST_F(RokuyoTable, DatesBeyondTableAndComputationHaveNothing) {
    load(kTableSlice);
    // 1872-12-31 and 2101-01-01 lie just outside 1873-01-01 to 2100-12-31, the range the
    // computation answered above. An invalid QDate gets nothing too.
    for (const QDate& date : {QDate(1872, 12, 31), QDate(1600, 6, 1), QDate(2101, 1, 1), QDate()}) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        const Lookup r = lookUp(date);
        EXPECT_TRUE(r.name.isEmpty());
        EXPECT_EQ(r.day, 0);
        EXPECT_TRUE(LunarDateText(date).isEmpty());
    }
}

TEST_F(RokuyoTable, WithoutComputationOnlyTheTableAnswers) {
    load(kTableSlice);
    // gHasRokuyoLibrary is global, so it is set back to true at the end for later tests.
    gHasRokuyoLibrary = false;
    EXPECT_TRUE(lookUp(QDate(2015, 6, 1)).name.isEmpty());
    EXPECT_EQ(lookUp(QDate(2014, 9, 27)).name, QStringLiteral("赤口"));
    gHasRokuyoLibrary = true;
}

TEST_F(RokuyoTable, MissingFileLeavesOneEmptyEntryAndSaysNothing) {
    LoadRokuyoTable();
    EXPECT_TRUE(env.box().shown.isEmpty());
    // A missing file leaves one entry, an invalid date with month 0, rather than empty lists, and
    // shows no message.
    EXPECT_EQ(gLunarStarts, QList<QDate>{QDate()});
    EXPECT_EQ(gLunarMonths, QList<qint32>{0});
    EXPECT_TRUE(gHasRokuyoLibrary);
    const Lookup r = lookUp(QDate(2000, 1, 1));
    EXPECT_EQ(r.name, computedName(QDate(2000, 1, 1)));
    EXPECT_EQ(r.day, 0);
}

TEST_F(RokuyoTable, DamagedFileIsReportedAndKeepsTheRecordsBeforeTheFault) {
    struct Case {
        QByteArray file;
        int fault;
        qsizetype kept;
    };
    // Each case gives the file, the error number the message must carry and how many records stay.
    // Month numbers 0, 13, 50, 63 and the minimum int are refused, while 9 and 59 are read. A
    // start is also refused if it skips a month, goes back, repeats a day, comes only 28 days
    // after the previous one or lies far ahead.
    const Case cases[] = {
        {"2014-09-24,9\r\nnot a date,59\r\n", 13, 1},
        {"2014-09-24,9\r\n2014-10-24,9x\r\n2014-11-22,10\r\n", 13, 1},
        {"2014-09-24,9\r\n2014-10-24,59\r\n2014-11-22\r\n", 62, 2},
        {"2014-02-30,1\r\n", 13, 0},
        {"2014-09-24,99999999999\r\n", 6, 0},
        // Readable but impossible: each would count lunar days from a wrong start.
        {"2014-09-24,9\r\n2014-11-22,10\r\n2014-10-24,59\r\n", 5, 1}, // a month left out
        {"2014-09-24,9\r\n2014-10-24,59\r\n2014-10-23,10\r\n", 5, 2}, // going back
        {"2014-09-24,9\r\n2014-10-24,59\r\n2014-10-24,10\r\n", 5, 2}, // twice the same day
        {"2014-09-24,9\r\n2014-10-22,59\r\n", 5, 1},                  // 28 days
        {"2014-09-24,9\r\n2014-10-24,59\r\n99999-01-01,5\r\n", 5, 2}, // a far last line
        {"2014-09-24,-2147483648\r\n", 5, 0},
        {"2014-09-24,0\r\n", 5, 0},
        {"2014-09-24,13\r\n", 5, 0},
        {"2014-09-24,50\r\n", 5, 0},
        {"2014-09-24,63\r\n", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Cleared on each pass so only this load's message is counted.
        env.box().shown.clear();
        load(c.file);
        const QString expected =
            QStringLiteral("エラー") + QString::number(c.fault) +
            QStringLiteral("\r\nrokuyou.datが何らかの理由で壊れています。\r\n") + env.programFolder() +
            QStringLiteral("rokuyou.datを消去すれば旧暦は出なくなりますが、次回以降の"
                           "エラーが回避できます。\r\n壊れていないrokuyou.datが欲しい場合は"
                           "再インストールしてください。");
        EXPECT_EQ(env.box().texts(), QStringList{expected});
        ASSERT_EQ(env.box().shown.size(), 1);
        EXPECT_EQ(env.box().shown[0].request.buttons, platform::MsgButtons::Ok);
        EXPECT_EQ(gLunarStarts.size(), c.kept);
        EXPECT_EQ(gLunarMonths.size(), c.kept);
    }
    // A stray line never stretches a month: the day after the kept months is computed.
    load("2014-09-24,9\r\n2014-10-24,59\r\n2014-11-22,10\r\n2086-01-01,5\r\n");
    EXPECT_EQ(lookUp(QDate(2015, 6, 1)).day, 0);
    EXPECT_EQ(lookUp(QDate(2014, 11, 21)).day, 29);
    // What was read before the fault still answers.
    load("2014-09-24,9\r\n2014-10-24,59\r\n2014-11-22\r\n");
    EXPECT_EQ(lookUp(QDate(2014, 9, 27)).name, QStringLiteral("赤口"));
    // A table that ends at once is only computed, never indexed.
    load("garbage\r\n");
    EXPECT_EQ(lookUp(QDate(2014, 9, 27)).name, computedName(QDate(2014, 9, 27)));
}

TEST_F(RokuyoTable, BlankLinesAndSlashDatesAreRead) {
    // Blank lines are skipped, "/" is read like "-", and a space before the month number is
    // allowed.
    load("2014-09-24,9\r\n\r\n2014/10/24, 59\r\n2014-11-22,10\r\n\r\n");
    EXPECT_TRUE(env.box().shown.isEmpty());
    EXPECT_EQ(gLunarStarts, (QList<QDate>{QDate(2014, 9, 24), QDate(2014, 10, 24), QDate(2014, 11, 22)}));
    EXPECT_EQ(gLunarMonths, (QList<qint32>{9, 59, 10}));
}

// The table the program folder ships against the computation it stands beside.
TEST_F(RokuyoTable, ShippedTableAgreesWithTheComputation) {
    QFile shipped(QStringLiteral(RUPA_SHIPPED_ROKUYOU));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    load(shipped.readAll());
    ASSERT_TRUE(env.box().shown.isEmpty());
    ASSERT_GT(gLunarStarts.size(), 2400);
    EXPECT_LE(gLunarStarts.first(), QDate(1900, 1, 1));

    // Every start except the last must read back as day 1 of its own month number.
    for (qsizetype k = 0; k + 1 < gLunarStarts.size(); ++k) {
        const Lookup r = lookUp(gLunarStarts[k]);
        ASSERT_EQ(r.day, 1) << gLunarStarts[k].toString(Qt::ISODate).toStdString();
        ASSERT_EQ(r.month, gLunarMonths[k]);
    }
    // Samples every 181 days from 1900 and checks the table against the computation, adding 50 to
    // a leap month to match the table's month coding.
    for (QDate date(1900, 1, 1); date < gLunarStarts.last(); date = date.addDays(181)) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        const Lookup r = lookUp(date);
        const auto lunar = platform::lunarDateOf(date.year(), date.month(), date.day());
        ASSERT_TRUE(lunar);
        EXPECT_EQ(r.month, lunar->month + (lunar->leap ? 50 : 0));
        EXPECT_EQ(r.day, lunar->day);
        EXPECT_EQ(r.name, computedName(date));
    }
    // The last start's month has no known end, so it is computed and its day is 0.
    const Lookup last = lookUp(gLunarStarts.last());
    EXPECT_EQ(last.name, computedName(gLunarStarts.last()));
    EXPECT_EQ(last.day, 0);

    // Every day of the supported range has its lunar date, up to the last one.
    EXPECT_EQ(LunarDateText(QDate(2100, 12, 31)), QStringLiteral("赤口 旧暦12月1日"));
    EXPECT_EQ(LunarDateText(QDate(2100, 12, 30)), QStringLiteral("仏滅 旧暦11月30日"));
}

} // namespace
} // namespace rupa
