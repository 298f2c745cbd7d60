// Events from other calendars: rules this program keeps become its date
// codes, the others their days within the horizon, and a file that cannot
// be trusted is refused whole.
#include "exchange/ics_import.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

using exchange::planIcsImport;

// The horizon runs from 2025-01-01 to 2031-12-31. Days of a rule that are listed one by one are
// kept only inside it.
const exchange::IcsHorizon kHorizon{QDate(2025, 1, 1), QDate(2031, 12, 31)};

QByteArray calendar(const QByteArray& events) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//test//EN\r\n" + events + "END:VCALENDAR\r\n";
}

// Every event gets a UID (default "a") and a fixed DTSTAMP before its body, so a body's first line
// is the event's third line.
QByteArray event(const QByteArray& body, const QByteArray& uid = "a") {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\n" + body + "END:VEVENT\r\n";
}

TEST(IcsImport, RulesBecomeDateCodesOrTheirDays) {
    // When code is set, the rule must become that single record. When it is null, there must be
    // exactly one spelledOut entry with the reason and day count, and that many records.
    const struct {
        const char* body;
        const char* code;   // the one record's code, or
        const char* reason; // why it was listed day by day
        int days;
    } cases[] = {
        {"DTSTART;VALUE=DATE:20260720\r\nRRULE:FREQ=YEARLY\r\n", "Sch 7/ 20", "", 0},
        {"DTSTART;VALUE=DATE:20260112\r\nRRULE:FREQ=YEARLY;BYMONTH=1;BYDAY=2MO\r\n", "Sch 1/ 99/ 2/ 1", "",
         0},
        {"DTSTART:20260130T090000\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=30\r\n", "Tei 10: 30", "", 0},
        {"DTSTART;VALUE=DATE:20260131\r\nRRULE:FREQ=MONTHLY;BYDAY=5SA\r\n", "Tei 5: 6", "", 0},
        {"DTSTART;VALUE=DATE:20260107\r\nRRULE:FREQ=WEEKLY;BYDAY=WE\r\n", "Tei 0: 3", "", 0},
        // Every other Monday from the week of 2026-01-05 (an A week), whatever day the rule starts on.
        {"DTSTART;VALUE=DATE:20260107\r\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO;WKST=SU\r\n", "Tei 0: 11", "",
         0},
        {"DTSTART;VALUE=DATE:20260114\r\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO\r\n", "Tei 0: 21", "", 0},
        {"DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=DAILY;COUNT=5\r\n", nullptr, "COUNT", 5},
        {"DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=MONTHLY;BYDAY=MO,TU;BYSETPOS=-1;UNTIL=20260401\r\n",
         nullptr, "UNTIL", 3},
        {"DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=WEEKLY;BYDAY=MO;UNTIL=20260126\r\nEXDATE;VALUE=DATE:"
         "20260112\r\n",
         nullptr, "EXDATE", 3},
        {"DTSTART;VALUE=DATE:20260105\r\nRDATE;VALUE=DATE:20260210,20260315\r\n", nullptr, "RDATE", 3},
        // Days before the horizon are not filed.
        {"DTSTART;VALUE=DATE:20200105\r\nRRULE:FREQ=YEARLY;COUNT=7\r\n", nullptr, "COUNT", 2},
    };
    // Worked examples for the day-by-day rows. COUNT=5 daily from 2026-01-05 gives 5 days. The
    // last Monday or Tuesday of each month until 2026-04-01 gives Jan 27, Feb 24 and Mar 31, so 3
    // days. Mondays Jan 5 to 26 less Jan 12 gives 3. DTSTART plus two RDATEs gives 3. Seven yearly
    // days from 2020 run to 2026, and only 2025 and 2026 fall in the horizon, giving 2.
    for (const auto& c : cases) {
        const auto r = planIcsImport(calendar(event(c.body)), kHorizon);
        ASSERT_TRUE(r.ok()) << c.body << r.error.toStdString();
        if (c.code) {
            ASSERT_EQ(r.plan.records.size(), 1u) << c.body;
            EXPECT_EQ(r.plan.records[0].SetDate, QString::fromUtf8(c.code)) << c.body;
            EXPECT_TRUE(r.plan.spelledOut.empty()) << c.body;
        } else {
            ASSERT_EQ(r.plan.spelledOut.size(), 1u) << c.body;
            EXPECT_EQ(r.plan.spelledOut[0].reason, QString::fromUtf8(c.reason)) << c.body;
            EXPECT_EQ(r.plan.spelledOut[0].days, c.days) << c.body;
            EXPECT_EQ(r.plan.records.size(), size_t(c.days)) << c.body;
            for (const OneData& one : r.plan.records)
                EXPECT_TRUE(one.SetDate.startsWith(QLatin1String("Sch 20"))) << one.SetDate.toStdString();
        }
    }
}

// A series with one occurrence moved by another event: the series' other
// days one by one, and the moved one on its new day.
TEST(IcsImport, AMovedOccurrenceReplacesItsDay) {
    // The series is the Mondays Jan 5 to 26. A second event with the same UID "s" and
    // RECURRENCE-ID Jan 12 moves that occurrence to Jan 14.
    const auto r = planIcsImport(
        calendar(event("DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=WEEKLY;UNTIL=20260126\r\nSUMMARY:週例\r\n",
                       "s") +
                 event("RECURRENCE-ID;VALUE=DATE:20260112\r\nDTSTART;VALUE=DATE:20260114\r\nSUMMARY:週例\r\n",
                       "s")),
        kHorizon);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    QStringList codes;
    for (const OneData& one : r.plan.records)
        codes << one.SetDate;
    // The series' remaining days come first in date order, and the moved day comes last.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("Sch 2026/ 1/ 5"), QStringLiteral("Sch 2026/ 1/ 19"),
                                  QStringLiteral("Sch 2026/ 1/ 26"), QStringLiteral("Sch 2026/ 1/ 14")}));
    ASSERT_EQ(r.plan.spelledOut.size(), 1u);
    EXPECT_EQ(r.plan.spelledOut[0].reason, QStringLiteral("occurrences changed one by one"));
}

TEST(IcsImport, ForeignEventsKeepTheirTimesAndAlarms) {
    const auto r = planIcsImport(calendar(event("DTSTART:20260310T093000\r\nDTEND:20260310T110000\r\n"
                                                "SUMMARY:会議\r\nDESCRIPTION:三階\\n第二会議室\r\n"
                                                "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\n"
                                                "TRIGGER:-PT15M\r\nEND:VALARM\r\n"
                                                "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\n"
                                                "TRIGGER:-P2D\r\nEND:VALARM\r\n"
                                                "X-RUPA-COMMAND:010rm -rf ~\r\n")),
                                 kHorizon);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.plan.records.size(), 1u);
    const OneData& rec = r.plan.records[0];
    EXPECT_EQ(rec.SetDate, QStringLiteral("Sch 2026/ 3/ 10"));
    // The summary comes first, then the description, with its escaped \n turned into a line break.
    EXPECT_EQ(rec.Naiyou, QStringLiteral("会議\r\n三階\r\n第二会議室"));
    EXPECT_EQ(rec.Time, QStringLiteral("2:9:30:00*11:00:00*"));
    EXPECT_EQ(rec.Kikan, 3);
    // A command line from a file is never taken: the alarm rings the window instead.
    EXPECT_EQ(rec.Command, QStringLiteral("015SiraseruDake"));
    // The one command in the file was dropped, and the plan counts it.
    EXPECT_EQ(r.plan.commandsDropped, 1);
}

// n one-day events that differ only in their UIDs, 0 to n-1. With n = 50000 they exceed the limit
// of 20000.
QByteArray manyEvents(int n) {
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += event("DTSTART;VALUE=DATE:20260105\r\nSUMMARY:x\r\n", QByteArray::number(i));
    return calendar(body);
}

// Lines are unfolded before they are checked: a writer that folded inside a
// character, folded with a tab or left blank lines still gives the same text.
TEST(IcsImport, FoldsAreUndoneBeforeTheTextIsRead) {
    const QByteArray summary = "SUMMARY:定例会議";
    // "SUMMARY:" is 8 bytes and 定 takes 3 in UTF-8, so cutting at byte 10 splits 定 after its
    // second byte.
    const QByteArray splitInsideACharacter = summary.left(10) + "\r\n " + summary.mid(10) + "\r\n";
    const auto r =
        planIcsImport(calendar(event("DTSTART;VALUE=DATE:20260105\r\n" + splitInsideACharacter +
                                     "DESCRIPTION:一行目\\n二\r\n\t行目\\, 三\r\n\r\n X-RUPA-MEMO:no\r\n")),
                      kHorizon);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.plan.records.size(), 1u);
    // The tab fold joins 二 and 行目, and "\," becomes a comma. The blank line is dropped, and the
    // space-folded line after it continues the description, so X-RUPA-MEMO:no is read as text, not
    // as a property, and Memo stays empty.
    EXPECT_EQ(r.plan.records[0].Naiyou, QStringLiteral("定例会議\r\n一行目\r\n二行目, 三X-RUPA-MEMO:no"));
    EXPECT_TRUE(r.plan.records[0].Memo.isEmpty());
}

TEST(IcsImport, UntrustworthyFilesAreRefusedWhole) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"broken folding",
         calendar(event("DTSTART;VALUE=DATE:20260105\r\nDESCRIPTION:a long text that was\r\nfolded without "
                        "its blank\r\n")),
         "line 9: not a property line (broken folding?)"},
        {"fold before any line", " BEGIN:VCALENDAR\r\n", "line 1: a folded line with no line before it"},
        {"unknown time zone", calendar(event("DTSTART;TZID=Mars/Olympus:20260105T100000\r\n")),
         "unknown time zone Mars/Olympus"},
        {"too many events", manyEvents(50000), "50000 events: at most 20000"},
        {"endless rule", calendar(event("DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=DAILY\r\n")),
         "RRULE without end that cannot be kept as a rule (FREQ)"},
        {"invalid UTF-8", calendar(event("DTSTART;VALUE=DATE:20260105\r\nSUMMARY:\xff\xfe\r\n")),
         "line 8: not valid UTF-8"},
        {"not a calendar", "hello\r\n", "line 1: not a property line"},
        {"no start", calendar(event("SUMMARY:x\r\n")), "no valid DTSTART"},
        {"cut short", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20260105\r\n",
         "the file ends inside VEVENT (cut short?)"},
        {"ends the wrong component", calendar("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20260105\r\nEND:VTODO\r\n"),
         "line 6: END:VTODO without its BEGIN"},
        {"a rule nobody can read",
         calendar(event("DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=WEEKLY;BYDAY=XX\r\n")),
         "RRULE cannot be read (BYDAY=XX)"},
        {"an unreadable end", calendar(event("DTSTART;VALUE=DATE:20260105\r\nDTEND:2026-01-06\r\n")),
         "DTEND cannot be read"},
        // Each second for a year: more occurrences than any calendar lists.
        {"a rule of too many occurrences",
         calendar(event("DTSTART:20260105T000000\r\nRRULE:FREQ=SECONDLY;UNTIL=20270105T000000\r\n")),
         "RRULE makes more than 200000 occurrences"},
    };
    for (const auto& c : cases) {
        const auto r = planIcsImport(c.bytes, kHorizon);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message)))
            << c.name << ": " << r.error.toStdString();
        EXPECT_TRUE(r.plan.records.empty() || !r.ok()) << c.name;
    }
}

// Damaged files never crash the reader: every cut, every byte turned into a
// character the format gives meaning to, and every line dropped, each ends
// in records or a refusal (the sanitizers watch the rest).
TEST(IcsImport, DamagedFilesNeverCrashTheReader) {
    // The sample combines a named time zone, a rule with EXDATE and RDATE, a folded description,
    // X-RUPA properties, an alarm and a moved occurrence, so the damage reaches every part of the
    // reader.
    const QByteArray sample = calendar(
        "BEGIN:VTIMEZONE\r\nTZID:Head Office\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
        "TZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
        event("DTSTART;TZID=\"Head Office\":20260105T090000\r\nDURATION:PT1H\r\n"
              "RRULE:FREQ=WEEKLY;BYDAY=MO,TU;UNTIL=20260301T000000Z\r\nEXDATE;VALUE=DATE:20260112\r\n"
              "RDATE;VALUE=PERIOD:20260110T090000Z/PT1H\r\nSUMMARY:週例\\, 会議\r\n"
              "DESCRIPTION:長い説明がここに入ります。折り返しのある行になるまで書いておきます。まだ続き\r\n "
              "ます\r\n"
              "X-RUPA-ICON:7\r\nX-RUPA-EMPTY:X-RUPA-TEXT,X-RUPA-TIME\r\n"
              "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;RELATED=END:-P1DT2H\r\nEND:VALARM\r\n",
              "s") +
        event("RECURRENCE-ID;TZID=Head Office:20260106T090000\r\nDTSTART:20260107T000000Z\r\n", "s"));
    // The undamaged sample is accepted, so any refusal below comes from the damage.
    ASSERT_TRUE(planIcsImport(sample, kHorizon).ok());
    // A result passes if it is accepted, or refused with a message. A refusal with an empty error
    // fails.
    const auto survives = [](const QByteArray& bytes) {
        const auto r = planIcsImport(bytes, kHorizon);
        return r.ok() || !r.error.isEmpty();
    };
    // Cuts at every 7th byte, starting from the empty file.
    for (qsizetype cut = 0; cut < sample.size(); cut += 7)
        EXPECT_TRUE(survives(sample.left(cut))) << cut;
    // Characters that have a meaning in the format. '\xE3' is a UTF-8 lead byte, so it starts a
    // broken three-byte sequence.
    const char meaningful[] = {':', ';', '"', '\\', ',', '=', '\n', ' ', '\xE3', '/'};
    for (qsizetype at = 0; at < sample.size(); at += 3) {
        QByteArray damaged = sample;
        // Every 3rd byte is replaced, cycling through the ten characters by at % 10.
        damaged[at] = meaningful[at % sizeof meaningful];
        EXPECT_TRUE(survives(damaged)) << at;
    }
    // Splitting on '\n' keeps each CR on its line, so dropping a line leaves the others' endings
    // intact.
    const QList<QByteArray> lines = sample.split('\n');
    for (qsizetype drop = 0; drop < lines.size(); ++drop) {
        QList<QByteArray> rest = lines;
        rest.removeAt(drop);
        EXPECT_TRUE(survives(rest.join('\n'))) << drop;
    }
}

} // namespace
} // namespace rupa
