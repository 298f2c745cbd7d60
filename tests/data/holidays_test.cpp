/*
 * Checks UpdateHolidays, which rewrites the holiday file's records for a given year and stores
 * that year in the OldYear data setting. Parameterised cases check the date codes the rewrite
 * gives year-dependent holidays. Single dates and a full 1955–2050 sweep then compare what the
 * calendar shows with the law as JapaneseHolidays gives it. Further tests cover a repeated year, a
 * set without a holiday file, fields kept across a rewrite, data in backup mode, and the holiday
 * file shipped in the built program folder.
 */
#include "data/holidays.h"

#include "app/globals.h"
#include "app/settings_store.h"
#include "data/date_code.h"
#include "support/row_name.h"
#include "support/schedule_set_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace rupa {
namespace {

using test::ScheduleSetFixture;

// Reads the year UpdateHolidays last stored; while nothing is stored the default "4" comes back,
// which the no-holiday-file test relies on.
QString oldYear() {
    return dataSetting(QStringLiteral("OldYear"), QStringLiteral("4"));
}

// The holiday file's record of a name (the last one), or nullptr.
RecordPtr named(const DATACLASS& file, const QString& name) {
    // Each match overwrites last, so a name stored twice yields the later record in ColData's
    // order, and no match leaves it null.
    RecordPtr last;
    for (const RecordPtr& r : file.ColData) {
        if (r->Naiyou == name)
            last = r;
    }
    return last;
}

// What the calendar shows as holidays on a day: the holiday file's records and the substitute.
QStringList holidaysShown(const QDate& date) {
    const DATACLASS* file = gSchedules.OneClass(kHolidayDataName);
    QStringList names;
    for (const RecordPtr& r : gSchedules.GetAllYotei(date)) {
        // Records of the other files are skipped; the substitute comes back with no Container, so
        // only its name identifies it.
        if (r->Container == file || (!r->Container && r->Naiyou == kSubstituteHolidayName))
            names << r->Naiyou;
    }
    return names;
}

// One year-dependent holiday: the row name, the year to rewrite for, the holiday's name and the
// SetDate code expected for it.
struct CodeCase {
    const char* name;
    int year;
    const char* holiday;
    const char* code;
};

class YearCodes : public ScheduleSetFixture, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(YearCodes, TheYearDependentHolidaysGetTheYearsCode) {
    UpdateHolidays(GetParam().year);
    const RecordPtr r = named(holidayFile(), QString::fromUtf8(GetParam().holiday));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->SetDate, QString::fromLatin1(GetParam().code));
    // The collection is keyed by SetDate, so the record must also be found under its new code, not
    // merely carry it.
    EXPECT_EQ(holidayFile().ColData.item(r->SetDate), r);
    EXPECT_EQ(r->Color, 1);
    EXPECT_EQ(r->Kikan, 3);
    // The stored year is what lets a second call for the same year do nothing.
    EXPECT_EQ(oldYear(), QString::number(GetParam().year));
}

// The same holiday changes form with the year: 成人の日 is the fixed "Sch 1/ 15" in 1999 but "Sch 1/
// 99/ 2/ 1" in 2000, the code the occurrences test shows falling on 2024-01-08, a second Monday;
// one-off days such as スポーツの日 in 2020 carry their year in the code.
INSTANTIATE_TEST_SUITE_P(
    Years, YearCodes,
    ::testing::Values(CodeCase{"AutumnEquinox2000", 2000, "秋分の日", "Sch 9/ 23"},
                      CodeCase{"VernalEquinox2000", 2000, "春分の日", "Sch 3/ 20"},
                      CodeCase{"ComingOfAgeDay2000", 2000, "成人の日", "Sch 1/ 99/ 2/ 1"},
                      CodeCase{"HealthAndSportsDay2000", 2000, "体育の日", "Sch 10/ 99/ 2/ 1"},
                      CodeCase{"AutumnEquinox1999", 1999, "秋分の日", "Sch 9/ 23"},
                      CodeCase{"VernalEquinox1999", 1999, "春分の日", "Sch 3/ 21"},
                      CodeCase{"ComingOfAgeDay1999", 1999, "成人の日", "Sch 1/ 15"},
                      CodeCase{"HealthAndSportsDay1999", 1999, "体育の日", "Sch 10/ 10"},
                      CodeCase{"AutumnEquinox2012", 2012, "秋分の日", "Sch 9/ 22"},
                      CodeCase{"VernalEquinox2002", 2002, "春分の日", "Sch 3/ 21"},
                      CodeCase{"SportsDay2024", 2024, "スポーツの日", "Sch 10/ 99/ 2/ 1"},
                      CodeCase{"SportsDayMoved2020", 2020, "スポーツの日", "Sch 2020/ 7/ 24"},
                      CodeCase{"EnthronementDay2019", 2019, "天皇の即位の日", "Sch 2019/ 5/ 1"},
                      CodeCase{"CitizensHoliday2009", 2009, "国民の休日", "Sch 2009/ 9/ 22"}),
    test::RowName());

using Holidays = ScheduleSetFixture;

TEST_F(Holidays, OldYearKeepsTheSameYearFromBeingRewritten) {
    UpdateHolidays(2003);
    const quint64 after2003 = holidayFile().ColData.revision();
    // Repeating the stored year leaves the revision unchanged; any other year changes it,
    // including going back to 2003 after 2004.
    UpdateHolidays(2003);
    EXPECT_EQ(holidayFile().ColData.revision(), after2003);
    UpdateHolidays(2004);
    EXPECT_NE(holidayFile().ColData.revision(), after2003);
    const quint64 after2004 = holidayFile().ColData.revision();
    UpdateHolidays(2003);
    EXPECT_NE(holidayFile().ColData.revision(), after2004);
    EXPECT_EQ(oldYear(), QStringLiteral("2003"));
}

TEST_F(Holidays, WithoutAHolidayFileNothingChanges) {
    // The set is rebuilt with only a personal file, so there is nothing to rewrite and the stored
    // year stays at its default.
    gSchedules.SETUP({QStringLiteral("個人")}, {QStringLiteral("Schedule.his")}, {userFolder()},
                     kTypeSchedules);
    UpdateHolidays(2010);
    EXPECT_EQ(oldYear(), QStringLiteral("4"));
}

TEST_F(Holidays, RewrittenRecordsKeepTheirOtherFields) {
    // This 春分の日 sits under the 2000 code; the 1999 rewrite must move it to "Sch 3/ 21".
    const RecordPtr old =
        add(holidayFile(), QStringLiteral("Sch 3/ 20"), QStringLiteral("春分の日"), QStringLiteral("11"), 1);
    old->Memo = QStringLiteral("memo");
    old->Icon = 40;
    old->Mark = QStringLiteral("☆");
    old->Kikan = 8;
    add(holidayFile(), QStringLiteral("Sch 1/ 1"), QStringLiteral("元日"), QStringLiteral("11"), 1);
    UpdateHolidays(1999);
    // The old key is gone rather than duplicated: the record was moved, keeping Memo, Icon, Mark
    // and Kakutyou, while Kikan is set to 3 as in the year-code cases.
    EXPECT_FALSE(holidayFile().ColData.contains(QStringLiteral("Sch 3/ 20")));
    const RecordPtr spring = holidayFile().ColData.item(QStringLiteral("Sch 3/ 21"));
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->Naiyou, QStringLiteral("春分の日"));
    EXPECT_EQ(spring->Memo, QStringLiteral("memo"));
    EXPECT_EQ(spring->Icon, 40);
    EXPECT_EQ(spring->Mark, QStringLiteral("☆"));
    EXPECT_EQ(spring->Kikan, 3);
    EXPECT_EQ(spring->Kakutyou, QStringLiteral("11"));
    // A file without 成人の日 gains one.
    const RecordPtr coming = named(holidayFile(), QStringLiteral("成人の日"));
    ASSERT_TRUE(coming);
    EXPECT_EQ(coming->SetDate, QStringLiteral("Sch 1/ 15"));
    // A record the rewrite creates belongs to the holiday file itself.
    EXPECT_EQ(coming->Container, &holidayFile());
}

TEST_F(Holidays, OnBackupDataTheRecordsStayButTheYearIsStored) {
    holiday(QStringLiteral("Sch 3/ 20"), QStringLiteral("春分の日"));
    // With NowMode set to "BackUp" the records stay exactly as they were, yet the year is still
    // stored and one message explains why nothing was written.
    holidayFile().NowMode = QStringLiteral("BackUp");
    UpdateHolidays(1999);
    EXPECT_TRUE(holidayFile().ColData.contains(QStringLiteral("Sch 3/ 20")));
    EXPECT_EQ(holidayFile().ColData.count(), 1);
    EXPECT_EQ(oldYear(), QStringLiteral("1999"));
    EXPECT_EQ(env.box().texts(),
              QStringList{QStringLiteral("ただいまバックアップ使用中のため書き換えできません")});
}

TEST_F(Holidays, YearsLeaveNoRecordsOfOtherYearsBehind) {
    UpdateHolidays(2019);
    // Going from 2019 back to 1985 must drop the one-off days of 2019 and the holidays the 1985
    // law lacked, and put 天皇誕生日 back on 4/29.
    UpdateHolidays(1985);
    // 1985 had no one-off holiday and no day between two holidays.
    for (const RecordPtr& r : holidayFile().ColData) {
        EXPECT_NE(SetDateKind(r->SetDate), KindOnce) << r->SetDate.toStdString();
        EXPECT_NE(r->Naiyou, QStringLiteral("昭和の日"));
        EXPECT_NE(r->Naiyou, QStringLiteral("山の日"));
    }
    EXPECT_EQ(named(holidayFile(), QStringLiteral("天皇誕生日"))->SetDate, QStringLiteral("Sch 4/ 29"));
}

// One date and the single holiday name the calendar must show on it.
struct LawCase {
    const char* date;
    const char* shown; // "" for an ordinary day
};

class LawOfTheYear : public ScheduleSetFixture, public ::testing::WithParamInterface<LawCase> {};

// Each row is one change of the law, checked against the official list.
TEST_P(LawOfTheYear, TheDayShowsWhatTheLawMadeIt) {
    const QDate date = QDate::fromString(QString::fromLatin1(GetParam().date), Qt::ISODate);
    // Only the date's own year is rewritten before the day is read.
    UpdateHolidays(date.year());
    const QString expected = QString::fromUtf8(GetParam().shown);
    // Exactly one name or none: a second record on the day, or a substitute beside a holiday,
    // fails the row.
    EXPECT_EQ(holidaysShown(date), expected.isEmpty() ? QStringList{} : QStringList{expected});
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LawOfTheYear,
    ::testing::Values(
        LawCase{"1955-01-15", "成人の日"}, LawCase{"1959-04-10", "結婚の儀"}, LawCase{"1966-02-11", ""},
        LawCase{"1967-02-11", "建国記念の日"}, LawCase{"1965-09-15", ""}, LawCase{"1966-09-15", "敬老の日"},
        LawCase{"1965-10-10", ""}, LawCase{"1966-10-10", "体育の日"}, LawCase{"1973-02-12", ""},
        LawCase{"1973-04-30", "振替休日"}, LawCase{"1987-05-04", "振替休日"},
        LawCase{"1988-05-04", "国民の休日"}, LawCase{"1997-05-04", ""}, LawCase{"1988-04-29", "天皇誕生日"},
        LawCase{"1989-02-24", "大喪の礼"}, LawCase{"1989-04-29", "みどりの日"},
        LawCase{"1989-12-23", "天皇誕生日"}, LawCase{"1990-11-12", "即位礼正殿の儀"},
        LawCase{"1993-06-09", "結婚の儀"}, LawCase{"1995-07-20", ""}, LawCase{"1996-07-20", "海の日"},
        LawCase{"1999-01-15", "成人の日"}, LawCase{"2000-01-15", ""}, LawCase{"2000-01-10", "成人の日"},
        LawCase{"1999-10-10", "体育の日"}, LawCase{"2000-10-09", "体育の日"},
        LawCase{"2000-09-23", "秋分の日"}, LawCase{"2000-09-25", ""}, LawCase{"2001-09-24", "振替休日"},
        LawCase{"2002-09-16", "振替休日"}, LawCase{"2004-09-15", ""}, LawCase{"2004-09-20", "敬老の日"},
        LawCase{"2003-07-21", "海の日"}, LawCase{"2006-05-04", "国民の休日"},
        LawCase{"2007-04-30", "振替休日"}, LawCase{"2007-05-04", "みどりの日"},
        LawCase{"2008-05-06", "振替休日"}, LawCase{"2009-09-22", "国民の休日"}, LawCase{"2015-08-11", ""},
        LawCase{"2016-08-11", "山の日"}, LawCase{"2018-12-24", "振替休日"}, LawCase{"2019-02-23", ""},
        LawCase{"2019-12-23", ""}, LawCase{"2019-04-30", "国民の休日"},
        LawCase{"2019-05-01", "天皇の即位の日"}, LawCase{"2019-05-02", "国民の休日"},
        LawCase{"2019-05-06", "振替休日"}, LawCase{"2019-10-14", "体育の日"},
        LawCase{"2019-10-22", "即位礼正殿の儀"}, LawCase{"2020-02-24", "振替休日"}, LawCase{"2020-07-20", ""},
        LawCase{"2020-07-23", "海の日"}, LawCase{"2020-07-24", "スポーツの日"},
        LawCase{"2020-08-10", "山の日"}, LawCase{"2020-10-12", ""}, LawCase{"2021-07-22", "海の日"},
        LawCase{"2021-07-23", "スポーツの日"}, LawCase{"2021-08-09", "振替休日"},
        LawCase{"2022-10-10", "スポーツの日"}, LawCase{"2050-03-20", "春分の日"}),
    [](const auto& info) {
        // Gives row names such as "d19550115" for "1955-01-15".
        return "d" + QString::fromLatin1(info.param.date).remove(QLatin1Char('-')).toStdString();
    });

// The records and their flags, run through the occurrence rules, give
// exactly the days off the law gives, every year a user may look at.
TEST_F(Holidays, OccurrencesMatchTheLawFrom1955To2050) {
    // Each year is rewritten in turn before its days are read, so records left over from the
    // previous year would show up as extra days.
    for (int year = 1955; year <= 2050; ++year) {
        UpdateHolidays(year);
        QStringList law, shownDays;
        for (const JapaneseHoliday& h : JapaneseHolidays(year))
            law << h.date.toString(Qt::ISODate) + QLatin1Char(' ') + h.name;
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
            for (const QString& name : holidaysShown(d))
                shownDays << d.toString(Qt::ISODate) + QLatin1Char(' ') + name;
        }
        // Both lists are built in date order, so days and names must match one for one, order
        // included; ASSERT stops at the first year that differs and prints it.
        ASSERT_EQ(shownDays, law) << year;
    }
}

TEST(ShippedHolidayFile, HoldsThePresentLawsYearlyHolidays) {
    // Without the folder named by RUPA_DIST_DIR the test is skipped, not failed; the emptiness
    // check comes first, so no open is tried on a bare "/NatKyu.his".
    const QString dist = qEnvironmentVariable("RUPA_DIST_DIR");
    QFile f(dist + QStringLiteral("/NatKyu.his"));
    if (dist.isEmpty() || !f.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no built program folder";
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\"Ver2.15\"\r\n\r\n\r\n"));
    // A blank line with LF endings alone would appear as "\n\n", while CR LF blank lines appear as
    // "\r\n\r\n".
    EXPECT_FALSE(bytes.contains("\n\n")) << "CR LF line ends only";

    test::TestEnv env;
    DATACLASS file;
    file.SETUP(kHolidayDataName, QStringLiteral("NatKyu.his"), dist, 0, kTypeSchedules);
    // LoadData gives 0 for a successful load, and an empty box list means the load raised no
    // notice.
    ASSERT_EQ(file.LoadData(), 0);
    EXPECT_TRUE(env.box().texts().isEmpty());
    QStringList names;
    for (const RecordPtr& r : file.ColData) {
        names << r->Naiyou;
        EXPECT_EQ(r->Color, 1);
        EXPECT_EQ(r->Kakutyou, QStringLiteral("11"));
        // Only yearly kinds may ship, since a one-off code belongs to a single year.
        EXPECT_TRUE(SetDateKind(r->SetDate) == KindYearly || SetDateKind(r->SetDate) == KindYearlyWeekday);
    }
    // The names must appear in exactly this order, and no other holiday may be present.
    EXPECT_EQ(names, (QStringList{"元日", "成人の日", "建国記念の日", "天皇誕生日", "昭和の日", "憲法記念日",
                                  "みどりの日", "こどもの日", "海の日", "山の日", "敬老の日", "スポーツの日",
                                  "文化の日", "勤労感謝の日"}));
    // 天皇誕生日 must sit on the present law's 2/23.
    EXPECT_EQ(file.ColData.item(QStringLiteral("Sch 2/ 23"))->Naiyou, QStringLiteral("天皇誕生日"));
}

} // namespace
} // namespace rupa
