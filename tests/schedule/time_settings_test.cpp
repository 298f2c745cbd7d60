// The editor's time settings and the timed-action texts, without a window.
#include "data/record_times.h"
#include "schedule/time_action.h"
#include "schedule/time_settings.h"
#include "support/test_env.h"

namespace rupa {
namespace {

// Each action is checked twice: bare through ShowActionText, and behind the three-digit lead "005"
// through DescribeTimeAction. That second text must start with the five-minute lead phrase, and
// both are compared exactly, trailing spaces included.
TEST(TimedActionText, DialogAndEditorDescriptions) {
    struct Case {
        const char* action;
        const char* dialog;
        const char* editor; // with lead "005" in front
    };
    // The rows cover an empty action, the two named built-ins, the two sound files that have their
    // own captions, another wav, a Start of a mailto, a Start of a quoted path, and a plain
    // command line.
    const Case cases[] = {
        {"", "何もしない", "特に何もしない"},
        {"Jikandesuyo", "時間ですよという", "設定時刻の5分前に時間ですよと言う"},
        {"PlayWav:TimeHasC.wav", "「時間ですよ」と言って知らせる",
         "設定時刻の5分前に「時間ですよ」と言って知らせる"},
        {"PlayWav:ojikan.wav", "「お時間です」と女性の声で知らせる",
         "設定時刻の5分前に「お時間です」と女性の声で知らせる"},
        {"PlayWav:chime1.wav", "chime1.wavを鳴らして知らせる",
         "設定時刻の5分前にchime1.wavを鳴らして知らせる"},
        {"SiraseruDake", "ウィンドウを出して知らせる", "設定時刻の5分前にウィンドウをだして知らせる"},
        {"Start \"mailto:a@b.jp\"", "a@b.jp にメールを書く      ",
         "設定時刻の5分前にa@b.jp にメールを書く      "},
        {"Start \"/home/u/a.txt\"", "\"/home/u/a.txt\" を実行する      ",
         "設定時刻の5分前に\"/home/u/a.txt を実行する      "},
        {"xclock -digital", "xclock -digital を実行する      ",
         "設定時刻の5分前にxclock -digital を実行する      "},
    };
    // QStringLiteral("005") + action builds the stored form: three digits of lead minutes, then
    // the action with no separator.
    for (const Case& c : cases) {
        const QString action = QString::fromUtf8(c.action);
        EXPECT_EQ(ShowActionText(action), QString::fromUtf8(c.dialog)) << c.action;
        EXPECT_EQ(DescribeTimeAction(QStringLiteral("005") + action), QString::fromUtf8(c.editor))
            << c.action;
    }
    // The lead picks the wording: "060" gives the one-hour phrase, "000" the on-the-time phrase,
    // and "045" a plain count of 45 minutes.
    EXPECT_EQ(DescribeTimeAction(QStringLiteral("060SiraseruDake")),
              QStringLiteral("設定時刻の一時間前にウィンドウをだして知らせる"));
    EXPECT_EQ(DescribeTimeAction(QStringLiteral("000SiraseruDake")),
              QStringLiteral("設定時刻ちょうどにウィンドウをだして知らせる"));
    EXPECT_EQ(DescribeTimeAction(QStringLiteral("045SiraseruDake")),
              QStringLiteral("設定時刻の45分前にウィンドウをだして知らせる"));
}

TEST(TimedActionText, MadeAndSplit) {
    // joinTimedAction pads the lead to three digits, so 0 with no action is "000" and 30 is "030".
    // splitTimedAction reads those three digits back as a number and keeps the rest as the action.
    EXPECT_EQ(joinTimedAction(0, QString()), QStringLiteral("000"));
    EXPECT_EQ(joinTimedAction(30, QStringLiteral("SiraseruDake")), QStringLiteral("030SiraseruDake"));
    const TimedAction a = splitTimedAction(QStringLiteral("015PlayWav:ojikan.wav"));
    EXPECT_EQ(a.lead, 15);
    EXPECT_EQ(a.action, QStringLiteral("PlayWav:ojikan.wav"));
    EXPECT_EQ(leadItemOf(15), 0); // not offered: the first item, the value stays
    // A lead of 60 maps to combo item 4.
    EXPECT_EQ(leadItemOf(60), 4);
    // An address becomes Start "mailto:address", and an empty address gives an empty action rather
    // than a bare mailto.
    EXPECT_EQ(mailAction(QStringLiteral("a@b.jp")), QStringLiteral("Start \"mailto:a@b.jp\""));
    EXPECT_EQ(mailAction(QString()), QString());
    // A path is put in quotes after Start, even with a space in it. The ".EXE" path on the next
    // line comes back as it was given.
    EXPECT_EQ(fileAction(QStringLiteral("/x/a b.txt")), QStringLiteral("Start \"/x/a b.txt\""));
    EXPECT_EQ(fileAction(QStringLiteral("C:\\t\\a.EXE")), QStringLiteral("C:\\t\\a.EXE"));
    EXPECT_EQ(soundCaption(QStringLiteral("TimeHasC.wav")), QStringLiteral("「時間ですよ」と言って知らせる"));
    EXPECT_EQ(soundCaption(QStringLiteral("ojikan.wav")),
              QStringLiteral("「お時間です」と女性の声で知らせる"));
    // A wav without a caption of its own is named in the caption.
    EXPECT_EQ(soundCaption(QStringLiteral("chime1.wav")), QStringLiteral("chime1.wav を鳴らせて知らせる"));
}

// The fixture holds one record and one TimeSettings, shared through the steps of a test. def is a
// lead of zero minutes with no action.
struct TimeSettingsTest : ::testing::Test {
    test::TestEnv env;
    OneData record;
    TimeSettings s;
    const QString def = QStringLiteral("000");
};

TEST_F(TimeSettingsTest, ShowTimesReadsTimesAndActions) {
    // Time is a count, a colon, then each time as H:MM:SS closed by '*'. 9:30 reads as 570 minutes
    // and 11:00 as 660.
    record.Time = QStringLiteral("2:9:30:00*11:00:00*");
    // The two entries are split by "*DvDmR*". The second is empty here, so the default passed to
    // ShowTimes fills it.
    record.Command = QStringLiteral("005Jikandesuyo*DvDmR*");
    s.ShowTimes(record, QStringLiteral("010SiraseruDake"));
    EXPECT_TRUE(s.useTime && s.useEnd);
    EXPECT_EQ(s.SetTimes, (std::array<int, 2>{570, 660}));
    EXPECT_EQ(s.TimeActions,
              (std::array<QString, 2>{QStringLiteral("005Jikandesuyo"), QStringLiteral("010SiraseruDake")}));
    // ShowTimes only reads the record, so Time keeps its text.
    EXPECT_EQ(record.Time, QStringLiteral("2:9:30:00*11:00:00*"));

    record.Time = QString();
    record.Command = QString();
    // With no times, useTime is off and both times fall back to 360, which is 6:00.
    s.ShowTimes(record, def);
    EXPECT_FALSE(s.useTime);
    EXPECT_EQ(s.SetTimes, (std::array<int, 2>{360, 360}));
}

TEST_F(TimeSettingsTest, KnobsAndBoxesCarryTheOtherTime) {
    record.Time = QStringLiteral("2:9:00:00*11:00:00*");
    // Start 540 and end 660 before the drags.
    s.ShowTimes(record, def);
    // The start dragged past the end carries the end along.
    s.dragKnob(0, 0.5);
    EXPECT_EQ(s.SetTimes, (std::array<int, 2>{720, 720}));
    // The end typed before the start carries the start along.
    s.setTimeFromBoxes(1, 8, 15);
    EXPECT_EQ(s.SetTimes, (std::array<int, 2>{495, 495}));
    s.dragKnob(1, 2.0); // clamped to the bar
    EXPECT_EQ(s.SetTimes[1], kDayMinutes - 1);
    // Switching the end time off: one time is written.
    s.setUseEnd(false, record, def);
    EXPECT_EQ(s.SetTimes[1], s.SetTimes[0]);
    EXPECT_EQ(record.Time, QStringLiteral("1:8:15:00*"));
    // Without an end time both knobs move together.
    s.dragKnob(1, 0.25);
    EXPECT_EQ(s.SetTimes, (std::array<int, 2>{360, 360}));
}

TEST_F(TimeSettingsTest, BoxesAreClamped) {
    // The boxes are clamped to 0..23 and 0..59, and a negative or non-numeric entry becomes "0".
    EXPECT_EQ(TimeSettings::clampHour(QStringLiteral("30")), QStringLiteral("23"));
    EXPECT_EQ(TimeSettings::clampMinute(QStringLiteral("75")), QStringLiteral("59"));
    EXPECT_EQ(TimeSettings::clampHour(QStringLiteral("-3")), QStringLiteral("0"));
    EXPECT_EQ(TimeSettings::clampMinute(QStringLiteral("x")), QStringLiteral("0"));
}

TEST_F(TimeSettingsTest, MidnightRuleAndSwitchingTimesOff) {
    record.Time = QStringLiteral("1:0:05:00*");
    s.ShowTimes(record, def);
    // A time of 0:05 with a ten-minute lead would fall before midnight, so setAction returns false
    // and keeps "000". A five-minute lead lands at 0:00 and is accepted.
    EXPECT_FALSE(s.setAction(0, QStringLiteral("010SiraseruDake")));
    EXPECT_EQ(s.TimeActions[0], QStringLiteral("000"));
    EXPECT_TRUE(s.setAction(0, QStringLiteral("005SiraseruDake")));

    record.Time = QStringLiteral("2:9:00:00*10:00:00*");
    record.Command = QStringLiteral("005Jikandesuyo*DvDmR*000SiraseruDake");
    s.ShowTimes(record, def);
    // With both times on, command() joins the entries back into the record's own text.
    EXPECT_EQ(s.command(), record.Command);
    // Switching times off writes "0:" (no times) and puts the given default in both slots, so the
    // command becomes that single default.
    s.setUseTime(false, record, QStringLiteral("010"));
    EXPECT_EQ(record.Time, QStringLiteral("0:"));
    EXPECT_EQ(s.TimeActions, (std::array<QString, 2>{QStringLiteral("010"), QStringLiteral("010")}));
    EXPECT_EQ(s.command(), QStringLiteral("010"));
}

// The bytes a save leaves in Command follow the times that are on, whatever
// the dialog showed on the way (a file shared with other machines must match).
TEST_F(TimeSettingsTest, SavedCommandFollowsTheTimesThatAreOn) {
    // Each row sets the switches and minutes by hand, and savedCommand is compared with what a
    // save must leave.
    struct Row {
        const char* name;
        bool useTime, useEnd;
        int start, end;
        const char* expected;
    } rows[] = {
        {"no time", false, false, 540, 540, ""},
        {"no time after an end was set", false, true, 540, 600, ""},
        {"one time", true, false, 540, 540, "005Jikandesuyo"},
        {"end equal to start", true, true, 540, 540, "005Jikandesuyo"},
        {"two times", true, true, 540, 600, "005Jikandesuyo*DvDmR*010PlayWav:ojikan.wav"},
    };
    for (const Row& row : rows) {
        // A fresh TimeSettings for each row, so no state carries over between rows.
        TimeSettings t;
        t.useTime = row.useTime;
        t.useEnd = row.useEnd;
        t.SetTimes = {row.start, row.end};
        t.TimeActions = {QStringLiteral("005Jikandesuyo"), QStringLiteral("010PlayWav:ojikan.wav")};
        EXPECT_EQ(t.savedCommand(), QString::fromUtf8(row.expected)) << row.name;
    }
}

} // namespace
} // namespace rupa
