// Times from other calendars land on the wall clock of the computer they are
// imported on: a record keeps a day and a time of day in the user's own zone,
// with no zone of its own. A time with a zone (the zone database, a Windows
// zone name, or the file's own VTIMEZONE) or in UTC is converted; a floating
// time is taken as written.
#include "exchange/ics_import.h"
#include "support/qt_printers.h"

#include <QByteArray>
#include <ctime>
#include <gtest/gtest.h>

namespace rupa {
namespace {

const exchange::IcsHorizon kHorizon{QDate(2025, 1, 1), QDate(2031, 12, 31)};

// The process's own zone for the length of a test.
class LocalZone {
public:
    explicit LocalZone(const char* zone) : before_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        if (had_)
            qputenv("TZ", before_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray before_;
    bool had_;
};

QByteArray calendar(const QByteArray& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

QByteArray event(const QByteArray& lines) {
    return "BEGIN:VEVENT\r\nUID:z\r\nDTSTAMP:20260101T000000Z\r\n" + lines + "SUMMARY:会議\r\nEND:VEVENT\r\n";
}

// A zone only this file defines: India's offset under another name.
const QByteArray kOwnZone =
    "BEGIN:VTIMEZONE\r\nTZID:Head Office\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
    "TZOFFSETFROM:+0530\r\nTZOFFSETTO:+0530\r\nTZNAME:HO\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

TEST(IcsTimeZones, TimesBecomeTheUsersWallClock) {
    const LocalZone tokyo("Asia/Tokyo"); // UTC+9 all year
    const struct {
        const char* name;
        QByteArray file;
        const char* code;
        const char* time;
    } cases[] = {
        {"New York in summer time (UTC-4)",
         calendar(event("DTSTART;TZID=America/New_York:20260310T093000\r\n")), "Sch 2026/ 3/ 10",
         "1:22:30:00*"},
        {"New York in winter time (UTC-5)",
         calendar(event("DTSTART;TZID=\"America/New_York\":20260305T093000\r\n")), "Sch 2026/ 3/ 5",
         "1:23:30:00*"},
        {"Berlin, with an end",
         calendar(event("DTSTART;TZID=Europe/Berlin:20260720T090000\r\n"
                        "DTEND;TZID=Europe/Berlin:20260720T103000\r\n")),
         "Sch 2026/ 7/ 20", "2:16:00:00*17:30:00*"},
        // 02:30 does not happen on the morning the clocks go forward: it is read
        // with the offset before the change, 03:30 summer time.
        {"a time the clocks skip", calendar(event("DTSTART;TZID=America/New_York:20260308T023000\r\n")),
         "Sch 2026/ 3/ 8", "1:16:30:00*"},
        // 01:30 happens twice when they go back: the first, still summer time.
        {"a time the clocks pass twice", calendar(event("DTSTART;TZID=America/New_York:20261101T013000\r\n")),
         "Sch 2026/ 11/ 1", "1:14:30:00*"},
        {"UTC moves to the next day", calendar(event("DTSTART:20260310T200000Z\r\n")), "Sch 2026/ 3/ 11",
         "1:5:00:00*"},
        {"floating stays as written", calendar(event("DTSTART:20260310T093000\r\n")), "Sch 2026/ 3/ 10",
         "1:9:30:00*"},
        {"a day has no zone", calendar(event("DTSTART;VALUE=DATE;TZID=America/New_York:20260310\r\n")),
         "Sch 2026/ 3/ 10", "0:"},
        {"a Windows zone name", calendar(event("DTSTART;TZID=W. Europe Standard Time:20260105T090000\r\n")),
         "Sch 2026/ 1/ 5", "1:17:00:00*"},
        {"the file's own zone", calendar(kOwnZone + event("DTSTART;TZID=Head Office:20260105T090000\r\n")),
         "Sch 2026/ 1/ 5", "1:12:30:00*"},
        // A weekly rule whose days stay the same here is kept as the rule.
        {"a weekly rule on the same day",
         calendar(event("DTSTART;TZID=America/New_York:20260106T093000\r\nRRULE:FREQ=WEEKLY;BYDAY=TU\r\n")),
         "Tei 0: 2", "1:23:30:00*"},
    };
    for (const auto& c : cases) {
        const auto r = exchange::planIcsImport(c.file, kHorizon);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error.toStdString();
        ASSERT_EQ(r.plan.records.size(), 1u) << c.name;
        EXPECT_EQ(r.plan.records[0].SetDate, QString::fromUtf8(c.code)) << c.name;
        EXPECT_EQ(r.plan.records[0].Time, QString::fromUtf8(c.time)) << c.name;
    }
}

// A rule names days of its own zone: where the clock here puts its time on
// another day, the code would name the wrong weekday, so the days are listed,
// each converted on its own (across both zones' clock changes).
TEST(IcsTimeZones, ARuleWhoseDaysMoveIsListedDayByDay) {
    const LocalZone tokyo("Asia/Tokyo");
    const auto r =
        exchange::planIcsImport(calendar(event("DTSTART;TZID=America/New_York:20260302T200000\r\n"
                                               "RRULE:FREQ=WEEKLY;BYDAY=MO;UNTIL=20260317T000000Z\r\n")),
                                kHorizon);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    QStringList got;
    for (const OneData& one : r.plan.records)
        got << one.SetDate + QLatin1Char(' ') + one.Time;
    // Monday 20:00 in New York is Tuesday morning here: 10:00, then 09:00 once
    // New York has moved its clocks (8 March); UNTIL is the last moment, kept.
    EXPECT_EQ(got, (QStringList{QStringLiteral("Sch 2026/ 3/ 3 1:10:00:00*"),
                                QStringLiteral("Sch 2026/ 3/ 10 1:9:00:00*"),
                                QStringLiteral("Sch 2026/ 3/ 17 1:9:00:00*")}));
    ASSERT_EQ(r.plan.spelledOut.size(), 1u);
    EXPECT_EQ(r.plan.spelledOut[0].reason, QStringLiteral("a time zone that moves the days"));

    // Without an end its days cannot all be listed: refused, as any such rule.
    const auto endless = exchange::planIcsImport(
        calendar(event("DTSTART;TZID=America/New_York:20260302T200000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n")),
        kHorizon);
    EXPECT_FALSE(endless.ok());
    EXPECT_TRUE(endless.error.contains(QStringLiteral("RRULE without end"))) << endless.error.toStdString();
}

// Where the user's own clocks change, a UTC time lands on the summer or the
// winter side as the clock on the wall shows it; a floating time the clocks
// skip is still kept as written (it is a wall-clock time, not a moment).
TEST(IcsTimeZones, TheUsersOwnClockChanges) {
    const LocalZone berlin("Europe/Berlin"); // forward on 29 March 2026 at 02:00
    const struct {
        QByteArray start;
        const char* time;
    } cases[] = {
        {"DTSTART:20260329T005959Z\r\n", "1:1:59:59*"}, {"DTSTART:20260329T010000Z\r\n", "1:3:00:00*"},
        {"DTSTART:20261025T003000Z\r\n", "1:2:30:00*"}, // 02:30 summer time, the first of two
        {"DTSTART:20261025T013000Z\r\n", "1:2:30:00*"}, // 02:30 winter time, the second
        {"DTSTART:20260329T023000\r\n", "1:2:30:00*"},
    };
    for (const auto& c : cases) {
        const auto r = exchange::planIcsImport(calendar(event(c.start)), kHorizon);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        ASSERT_EQ(r.plan.records.size(), 1u);
        EXPECT_EQ(r.plan.records[0].Time, QString::fromUtf8(c.time)) << c.start.toStdString();
    }
}

} // namespace
} // namespace rupa
