// Schedule records out to iCalendar and back: libical finds nothing wrong
// with the file, and the records filed from it are the originals to the byte.
#include "app/globals.h"
#include "data/data_set.h"
#include "exchange/ics_export.h"
#include "exchange/ics_import.h"
#include "support/test_env.h"

#include <QDir>
#include <QStringDecoder>
#include <libical/ical.h>

namespace rupa {
namespace {

using exchange::IcsHorizon;

const IcsHorizon kHorizon{QDate(2025, 1, 1), QDate(2031, 12, 31)};

struct RecordSpec {
    const char* code;
    const char* text;
    const char* syubetu = "";
    const char* flags = "";
    int color = 0;
    int icon = 0;
    int kikan = 0;
    const char* mark = "";
    const char* time = "";
    const char* command = "";
    const char* memo = "";
};

// Every kind of code, groups, A and B weeks, a record moved off red days, a
// code no rule can say, times with and without alarms, and texts that need escapes and folding.
const RecordSpec kRecords[] = {
    {"Sch 2026/ 3/ 14", "一行目\r\n二行目\r\n三行目", "", "1000", 2, 7, 8, "★", "2:9:30:00*11:00:00*",
     "010SiraseruDake*DvDmR*005Jikandesuyo", "メモ\r\n二行"},
    {"Sch 2026/ 3/ 14", "同じ日の二つ目"},
    {"Sch 1/ 15", "誕生日", "記念日", "", 0, 0, 22},
    {"Sch 1/ 99/ 2/ 1", "成人の日", "成人の日休日", "11", 1},
    {"Sch 5/ 3", "憲法記念日", "憲法記念日休日", "11", 1},
    {"Tei 10: 31", "月末", "", "", 0, 0, 1, "", "1:8:00:00*", "000"},
    {"Tei 5: 6", "第五土曜", "", "", 0, 12},
    {"Tei 0: 11", "隔週月曜 A", "", "", 3},
    {"Tei 0: 23", "隔週火曜 B", "", "", 4},
    {"Tei 0: 0", "毎週日曜", "", "0001", 0, 0, 0, "○", "1:7:05:00*", "005PlayWav:bell.wav"},
    {"Tei 10: 3", "三日の集まり（赤い日なら翌日）", "", "0010", 5, 3, 2},
    {"Tei 0: 10", "読み方の古い符号"},
    {"Sch 2027/ 12/ 31", "a, b; c\\d", "", "", 0, 0, -3, "", "3:8:00:00*9:00:00*10:00:00*", "000*DvDmR*"},
    {"Sch 2028/ 2/ 29", "とても長い一行目：あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむ"
                        "めもやゆよらりるれろわをん"
                        "アイウエオカキクケコサシスセソタチツテトナニヌネノ"},
    {"Sch 2020/ 1/ 1", "地平の外（--from より前）も消えない符号の記録ではない"},
};

struct RoundTrip : ::testing::Test {
    test::TestEnv env;
    DATACLASS original;
    DATACLASS filed;
    ALLDATACLASS set;

    RoundTrip() {
        env.useUser(QStringLiteral("u"));
        for (const char* folder : {"u", "v"})
            QDir().mkpath(env.programFolder() + QLatin1String(folder));
        original.SETUP(QStringLiteral("個人"), QStringLiteral("Schedule.his"), env.programFolder() + "u/", 0,
                       kTypeSchedules);
        filed.SETUP(QStringLiteral("個人"), QStringLiteral("Schedule.his"), env.programFolder() + "v/", 0,
                    kTypeSchedules);
        for (const RecordSpec& s : kRecords) {
            auto r = std::make_shared<OneData>();
            r->SetDate = QString::fromUtf8(s.code);
            r->Naiyou = QString::fromUtf8(s.text);
            r->Syubetu = QString::fromUtf8(s.syubetu);
            r->Kakutyou = QString::fromUtf8(s.flags);
            r->Color = s.color;
            r->Icon = s.icon;
            r->Kikan = s.kikan;
            r->Mark = QString::fromUtf8(s.mark);
            r->Time = QString::fromUtf8(s.time);
            r->Command = QString::fromUtf8(s.command);
            r->Memo = QString::fromUtf8(s.memo);
            original.addLoadedRecord(r);
        }
        EXPECT_EQ(original.SaveData(), 0);
        // As the program has them: read back from the file.
        set.SETUP({QStringLiteral("個人")}, {QStringLiteral("Schedule.his")}, {env.programFolder() + "u/"},
                  kTypeSchedules);
        EXPECT_TRUE(set.Load().ok());
    }

    exchange::IcsExport exportAll() {
        exchange::IcsExportInput in;
        in.files = {set.colAllData.front().get()};
        in.horizon = kHorizon;
        in.stamp = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        in.dayOccurrences = [this](const QDate& d) { return set.GetAllYotei(d); };
        return exchange::exportIcs(in);
    }
};

TEST_F(RoundTrip, EveryKindOfRecordComesBackByteForByte) {
    const exchange::IcsExport out = exportAll();
    EXPECT_EQ(out.events, int(std::size(kRecords)) - 1); // the one-time record before the horizon stays home
    EXPECT_EQ(out.spelledOut, 2);                        // the moved record and the code no rule can say

    // libical reads the file and finds nothing against RFC 5545.
    icalcomponent* root = icalparser_parse_string(out.bytes.constData());
    ASSERT_NE(root, nullptr);
    icalrestriction_check(root);
    EXPECT_EQ(icalcomponent_count_errors(root), 0) << icalcomponent_as_ical_string(root);
    EXPECT_EQ(icalcomponent_count_components(root, ICAL_VEVENT_COMPONENT), out.events);
    icalcomponent_free(root);

    const exchange::IcsImportResult in = exchange::planIcsImport(out.bytes, kHorizon);
    ASSERT_TRUE(in.ok()) << in.error.toStdString();
    EXPECT_TRUE(in.plan.spelledOut.empty());
    const SaveResult saved = filed.Commit([&](DATACLASS& file) {
        for (const OneData& r : in.plan.records)
            file.addLoadedRecord(std::make_shared<OneData>(r));
        return ChangeResult::Applied;
    });
    ASSERT_TRUE(saved.ok()) << saved.message.toStdString();

    // The original file without the record the horizon left out, as bytes.
    DATACLASS expected;
    expected.SETUP(QStringLiteral("個人"), QStringLiteral("Schedule.his"), env.programFolder() + "u/", 0,
                   kTypeSchedules);
    ASSERT_TRUE(expected.Load().ok());
    expected.ColData.remove(QStringLiteral("Sch 2020/ 1/ 1"));
    EXPECT_EQ(env.readFile(QStringLiteral("v/Schedule.his")), expected.composeBytes());
}

TEST_F(RoundTrip, TheFileIsFoldedUtf8WithCrLf) {
    const QByteArray bytes = exportAll().bytes;
    ASSERT_TRUE(bytes.endsWith("END:VCALENDAR\r\n"));
    bool folded = false;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
        EXPECT_LE(line.size() - 1, 75) << line.toStdString();
        folded = folded || line.startsWith(' ');
        // A fold never splits a character: every physical line decodes alone.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString decoded = decoder.decode(line);
        EXPECT_FALSE(decoder.hasError()) << line.toStdString();
    }
    EXPECT_TRUE(folded);
    // Rules as other calendars read them; the moved record as its days, marked.
    for (const char* expected :
         {"RRULE:FREQ=YEARLY;BYMONTH=1;BYDAY=2MO", "RRULE:FREQ=MONTHLY;BYDAY=5SA",
          "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO;WKST=MO", "RRULE:FREQ=MONTHLY;BYMONTHDAY=31",
          "X-RUPA-CONCRETE:MOVED-OFF-RED-DAYS", "TRIGGER:-PT10M", "TRIGGER;RELATED=END:-PT5M",
          "TRIGGER;RELATED=START:-P21D", "SUMMARY:a\\, b\\; c\\\\d", "DESCRIPTION:二行目\\n三行目"})
        EXPECT_TRUE(bytes.contains(expected)) << expected;
    // The moved record's red May 3rd is listed as a later day of May, never the 3rd.
    const qsizetype at = bytes.indexOf("SUMMARY:三日の集まり");
    const QByteArray event = bytes.mid(bytes.lastIndexOf("BEGIN:VEVENT", at), at);
    const QByteArray unfolded = QByteArray(event).replace("\r\n ", "");
    EXPECT_TRUE(unfolded.contains("2026050")) << unfolded.toStdString();
    EXPECT_FALSE(unfolded.contains("20260503"));
}

} // namespace
} // namespace rupa
