// The due check of the timed actions: which entries fire in which minute,
// and how a late tick catches up without firing anything twice.
#include "data/record_times.h"
#include "secretary/alarm_check.h"
#include "support/schedule_set_fixture.h"

namespace rupa {
namespace {

RecordPtr timed(const QString& time, const QString& command, const QString& naiyou = QStringLiteral("会議")) {
    auto r = std::make_shared<OneData>();
    r->Naiyou = naiyou;
    r->Time = time;
    r->Command = command;
    return r;
}

RecordCollection of(std::initializer_list<RecordPtr> records) {
    RecordCollection c;
    for (const RecordPtr& r : records)
        c.add(r);
    return c;
}

// "HH:mm entry" for each alarm due in the whole day, to read at a glance.
QStringList dueToday(const RecordCollection& records) {
    QStringList out;
    for (const DueAlarm& a : dueAlarmsOfDay(records, QDate(2027, 1, 5), 0, 24 * 60 - 1))
        out << a.dueAt.toString(QStringLiteral("HH:mm ")) + a.entry;
    return out;
}

TEST(GetAlarmCommands, SplitsAtTheFirstDivider) {
    OneData r;
    EXPECT_EQ(GetAlarmCommands(r), (std::array<QString, 2>{}));
    r.Command = QStringLiteral("005Jikandesuyo");
    EXPECT_EQ(GetAlarmCommands(r), (std::array<QString, 2>{QStringLiteral("005Jikandesuyo"), QString()}));
    r.Command = QStringLiteral("000SiraseruDake*DvDmR*010PlayWav:a.wav*DvDmR*x");
    EXPECT_EQ(GetAlarmCommands(r), (std::array<QString, 2>{QStringLiteral("000SiraseruDake"),
                                                           QStringLiteral("010PlayWav:a.wav*DvDmR*x")}));
}

TEST(DueAlarms, TimesLeadMinutesAndEmptyActions) {
    // One time, five minutes ahead.
    EXPECT_EQ(dueToday(of({timed(QStringLiteral("1:9:30:00*"), QStringLiteral("005Jikandesuyo"))})),
              QStringList{QStringLiteral("09:25 005Jikandesuyo")});
    // Two times with an action each.
    EXPECT_EQ(dueToday(of({timed(QStringLiteral("2:9:00:00*17:00:00*"),
                                 QStringLiteral("000SiraseruDake*DvDmR*010PlayWav:ojikan.wav"))})),
              (QStringList{QStringLiteral("09:00 000SiraseruDake"),
                           QStringLiteral("16:50 010PlayWav:ojikan.wav")}));
    // Only the lead minutes: nothing to do, never fires.
    EXPECT_TRUE(dueToday(of({timed(QStringLiteral("1:9:30:00*"), QStringLiteral("000"))})).isEmpty());
    // No times, whatever the command says.
    EXPECT_TRUE(dueToday(of({timed(QStringLiteral("0:"), QStringLiteral("000SiraseruDake"))})).isEmpty());
    EXPECT_TRUE(dueToday(of({timed(QString(), QStringLiteral("000SiraseruDake"))})).isEmpty());
    // One time but two entries: the end entry has no time to hang on.
    EXPECT_EQ(dueToday(of({timed(QStringLiteral("1:8:00:00*"),
                                 QStringLiteral("000SiraseruDake*DvDmR*000Jikandesuyo"))})),
              QStringList{QStringLiteral("08:00 000SiraseruDake")});
    // A lead time reaching back before midnight never fires (the editor refuses it).
    EXPECT_TRUE(
        dueToday(of({timed(QStringLiteral("1:0:05:00*"), QStringLiteral("010SiraseruDake"))})).isEmpty());
}

TEST(DueAlarms, OneMinuteKeepsTheRecordOrder) {
    const RecordCollection records =
        of({timed(QStringLiteral("1:10:00:00*"), QStringLiteral("000SiraseruDake"), QStringLiteral("一")),
            timed(QStringLiteral("1:9:00:00*"), QStringLiteral("000SiraseruDake"), QStringLiteral("早")),
            timed(QStringLiteral("1:10:00:00*"), QStringLiteral("000Jikandesuyo"), QStringLiteral("二"))});
    const std::vector<DueAlarm> due = dueAlarmsOfDay(records, QDate(2027, 1, 5), 600, 600);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].record->Naiyou, QStringLiteral("一"));
    EXPECT_EQ(due[1].record->Naiyou, QStringLiteral("二"));
}

struct AlarmCheckTest : ::testing::Test {
    test::TestEnv env;
    RecordCollection today; // every day has the same records here
    std::vector<QDate> asked;
    AlarmCheck check{[this](const QDate& d) {
                         asked.push_back(d);
                         return today;
                     },
                     &env.clock()};

    void at(const char* when) {
        env.clock().set(
            QDateTime::fromString(QString::fromLatin1(when), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    }
    QStringList fired() {
        QStringList out;
        for (const DueAlarm& a : check.check())
            out << a.dueAt.toString(QStringLiteral("MM-dd HH:mm"));
        return out;
    }
};

TEST_F(AlarmCheckTest, EachMinuteOnceAndNotBeforeItsTime) {
    today = of({timed(QStringLiteral("1:9:30:00*"), QStringLiteral("005Jikandesuyo"))});
    at("2027-01-05 09:23:00.010");
    EXPECT_TRUE(fired().isEmpty());
    at("2027-01-05 09:24:00.010");
    EXPECT_TRUE(fired().isEmpty());
    // A tick a little early still belongs to its minute.
    at("2027-01-05 09:24:59.700");
    EXPECT_EQ(fired(), QStringList{QStringLiteral("01-05 09:25")});
    // A second tick in the same minute fires nothing again.
    at("2027-01-05 09:25:20.000");
    EXPECT_TRUE(fired().isEmpty());
    at("2027-01-05 09:26:00.010");
    EXPECT_TRUE(fired().isEmpty());
}

TEST_F(AlarmCheckTest, SleepOverTheAlarmCatchesUpOnce) {
    today = of({timed(QStringLiteral("1:9:30:00*"), QStringLiteral("005Jikandesuyo"))});
    at("2027-01-05 09:00:00.010");
    EXPECT_TRUE(fired().isEmpty());
    // Forty minutes asleep: the 9:25 alarm is fired at the wake-up tick, once.
    at("2027-01-05 09:40:00.010");
    EXPECT_EQ(fired(), QStringList{QStringLiteral("01-05 09:25")});
    at("2027-01-05 09:41:00.010");
    EXPECT_TRUE(fired().isEmpty());
}

TEST_F(AlarmCheckTest, CatchUpCrossesMidnightButNotHoursBack) {
    today = of({timed(QStringLiteral("2:23:50:00*0:10:00*"),
                      QStringLiteral("000SiraseruDake*DvDmR*000SiraseruDake")),
                timed(QStringLiteral("1:8:00:00*"), QStringLiteral("000SiraseruDake"))});
    at("2027-01-05 23:45:00.010");
    EXPECT_TRUE(fired().isEmpty());
    at("2027-01-06 00:20:00.010");
    EXPECT_EQ(fired(), (QStringList{QStringLiteral("01-05 23:50"), QStringLiteral("01-06 00:10")}));
    EXPECT_EQ(asked.back(), QDate(2027, 1, 6));
    // Asleep through the night: the 8:00 alarm is too old at noon.
    at("2027-01-06 12:00:00.010");
    EXPECT_TRUE(fired().isEmpty());
}

TEST_F(AlarmCheckTest, FirstCheckAndAClockSetBackLookAtTheCurrentMinuteOnly) {
    today = of({timed(QStringLiteral("1:9:00:00*"), QStringLiteral("000SiraseruDake"))});
    at("2027-01-05 09:30:00.010"); // started after the alarm: no late alarm at start-up
    EXPECT_TRUE(fired().isEmpty());
    at("2027-01-05 09:00:00.010"); // set back onto the alarm
    EXPECT_EQ(fired(), QStringList{QStringLiteral("01-05 09:00")});
}

// The clock jumps back over minutes already checked (set by hand, or a change
// of time zone): every occurrence still fires once, and the next day's again.
struct ClockJump {
    const char* name;
    const char* time;               // the record's time
    std::vector<const char*> ticks; // ISO date-times; the offset only tells the zone
    QStringList fired;
};

void PrintTo(const ClockJump& c, std::ostream* os) {
    *os << c.name;
}

class AlarmClockJumps : public AlarmCheckTest, public ::testing::WithParamInterface<ClockJump> {};

TEST_P(AlarmClockJumps, EachOccurrenceFiresOnce) {
    const ClockJump& c = GetParam();
    today = of({timed(QString::fromLatin1(c.time), QStringLiteral("000Jikandesuyo"))});
    QStringList all;
    for (const char* tick : c.ticks) {
        env.clock().set(QDateTime::fromString(QString::fromLatin1(tick), Qt::ISODate));
        all << fired();
    }
    EXPECT_EQ(all, c.fired);
}

INSTANTIATE_TEST_SUITE_P(
    AlarmCheck, AlarmClockJumps,
    ::testing::Values(
        ClockJump{"BackHalfAnHourAfterFiring",
                  "1:9:00:00*",
                  {"2027-01-05T08:59:00", "2027-01-05T09:00:00", "2027-01-05T09:01:00", "2027-01-05T08:31:00",
                   "2027-01-05T08:59:00", "2027-01-05T09:00:00", "2027-01-05T09:10:00"},
                  {"01-05 09:00"}},
        ClockJump{
            "ForwardThenBackWithinTheCatchUp",
            "1:9:00:00*",
            {"2027-01-05T09:00:00", "2027-01-05T09:40:00", "2027-01-05T08:50:00", "2027-01-05T09:20:00"},
            {"01-05 09:00"}},
        ClockJump{"ZoneMinusNineThenBack",
                  "1:9:00:00*",
                  {"2027-01-05T09:00:00+00:00", "2027-01-05T09:10:00+00:00", "2027-01-05T00:11:00-09:00",
                   "2027-01-05T09:12:00+00:00"},
                  {"01-05 09:00"}},
        ClockJump{"ZonePlusNineThenBack",
                  "1:18:00:00*",
                  {"2027-01-05T09:30:00+00:00", "2027-01-05T18:31:00+09:00", "2027-01-05T09:32:00+00:00",
                   "2027-01-05T17:59:00+00:00", "2027-01-05T18:00:00+00:00", "2027-01-05T18:30:00+00:00"},
                  {"01-05 18:00"}},
        ClockJump{"BackOverMidnight",
                  "1:23:50:00*",
                  {"2027-01-05T23:50:00", "2027-01-06T00:20:00", "2027-01-05T23:45:00", "2027-01-06T00:30:00",
                   "2027-01-06T23:49:00", "2027-01-06T23:50:00"},
                  {"01-05 23:50", "01-06 23:50"}}),
    [](const ::testing::TestParamInfo<ClockJump>& info) { return std::string(info.param.name); });

} // namespace
} // namespace rupa
