/*
 * Checks the pure text side of the speech balloon: composeLine builds a line's text from its
 * index, a passed-in text, a SpeechFacts snapshot and a random source. Separate checks cover
 * displayTicks and farewellCountdown for timing, talkingFace for the mouth animation, and
 * gatherSpeechFacts for filling SpeechFacts from the data and user files. Random choices come from
 * draws, which replays fixed values in order, so each case pins one branch of a choice. Manner
 * (female or not) selects between two wordings of most lines.
 */
#include "secretary/speech_lines.h"

#include "app/globals.h"
#include "app/ini_file.h"
#include "data/data_set.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <vector>

namespace rupa {
namespace {

// Draws the given numbers in turn (the last one again once they run out).
SpeechRandom draws(std::vector<double> values) {
    // The counter is shared, so copies of the returned function advance the same position. Past
    // the end the index is clamped to the last value, so one value serves every draw.
    auto i = std::make_shared<size_t>(0);
    return [values, i] { return values[std::min((*i)++, values.size() - 1)]; };
}

SpeechFacts facts(bool female, int h, int m, QDate day = QDate(2026, 6, 10)) {
    SpeechFacts f;
    f.female = female;
    f.today = day;
    // Seconds since midnight, e.g. 14:00 gives 50400.
    f.secondsOfDay = h * 3600 + m * 60;
    f.userName = QStringLiteral("花子");
    return f;
}

// One expected line: the index, the manner, the single random value used for every draw, and the
// exact UTF-8 text.
struct LineCase {
    int index;
    bool female;
    double random;
    const char* text;
};

TEST(SpeechLines, FixedLinesInBothManners) {
    const LineCase cases[] = {
        {1, true, 0, "御仕事精が出ますね。\r\n頑張ってください。"},
        {1, false, 0, "仕事頑張っていますね。"},
        {2, true, 0, "もう2時間も働いているみたい。\r\n一休みしませんか？"},
        {3, false, 0, "もう3時間も働いておるけど大丈夫?\r\n一休みしては。"},
        {4, true, 0.2, "もう4時間も働いていますよ。\r\n働きすぎは体によくないよ。\r\n心配だから少し休んで。"},
        {4, true, 0.5, "もう4時間も働いていますよ。\r\n心配だから少し休んで。"},
        {9, false, 0.49,
         "もう9時間も働いています。\r\n働きすぎは体によくないよ。\r\n少し休んだほうがいいよ。"},
        {9, false, 0.9, "もう9時間も働いています。\r\n少し休んだほうがいいよ。"},
        {10, true, 0,
         "もう１０時間以上も働いていますよ。\r\nこのままでは本当に倒れてしまいます。\r\nお願いだから休んで"
         "。"},
        {10, false, 0,
         "もう１０時間以上も働いておられます。\r\nこのままでは倒れてしまうよ。\r\nお願いだから休んでください"
         "。"},
        {101, true, 0, "1時になりました。"},
        {111, false, 0, "11時になりました。"},
        {112, true, 0, "正午になりました。\r\n昼食はどうしますか。"},
        {113, true, 0, "1時になりました。"},
        {123, false, 0, "11時になりました。"},
        {5000, true, 0, "花子さん、お誕生日おめでとうございます。\r\nきっと今日は良い事が沢山あるよ｡"},
        {5000, false, 0,
         "花子さん、誕生日おめでとう。\r\n今日一日が君にとっていい日であるよう祈っています。"},
        {5001, true, 0, "今日は「結婚記念日」ですよ。\r\n忘れちゃダメですよ｡"},
        {5009, false, 0, "今日は「結婚記念日」です。\r\n忘れないように｡"},
        {5010, true, 0, "今日は特別な日です。カレンダーを表示してみて。"},
        {6000, true, 0, "結婚記念日"}, // news composed elsewhere, said as it is
        {1000, true, 0, ""},
        {3040, true, 0, ""},
        {3145, true, 0, ""},
        {4000, false, 0, ""},
    };
    // Every case passes the same extra text and a 14:00 time. Fixed lines must never be flagged
    // unknown or ask for a memo rebuild.
    for (const LineCase& c : cases) {
        const SpeechLine line =
            composeLine(c.index, QStringLiteral("結婚記念日"), facts(c.female, 14, 0), draws({c.random}));
        // For indices 4 and 9 a draw below one half adds the middle sentence (0.2 and 0.49 add it,
        // 0.5 and 0.9 do not). Hour chimes 113 and 123 wrap to 1 and 11, and 112 has its own noon
        // text.
        EXPECT_EQ(line.text, QString::fromUtf8(c.text)) << c.index << (c.female ? " F" : " M");
        EXPECT_FALSE(line.unknown);
        EXPECT_FALSE(line.rebuildMemo);
    }
}

TEST(SpeechLines, NewYearsEveAtEleven) {
    // At 23:00 on the year's last day, the 11 o'clock chime gains an extra sentence about the
    // year's turn.
    const SpeechLine line = composeLine(123, QString(), facts(true, 23, 0, QDate(2026, 12, 31)), draws({0}));
    EXPECT_EQ(line.text, QStringLiteral("11時になりました。もうすぐ年越しですね。\r\n"
                                        "年越しそばはお召し上がりになったでしょうか。"));
}

TEST(SpeechLines, UnknownNumbersSayTheyAreABug) {
    // The numbers sit just outside the ranges that produce lines, plus a negative one. Each gets
    // the bug text ending in the index.
    for (int index : {-1, 11, 99, 124, 1999, 2001, 3200, 4001, 5011, 5999, 6001}) {
        const SpeechLine line = composeLine(index, QString(), facts(true, 10, 0), draws({0}));
        EXPECT_TRUE(line.unknown) << index;
        EXPECT_EQ(line.text,
                  QStringLiteral("何かバグがあります。\r\n作者に連絡してください。\r\nＩｎｄｅｘ＝") +
                      QString::number(index));
    }
}

// One greeting case: index, manner, time, day, the day's schedule count, the draws used, and the
// expected opening before the shared tail.
struct GreetingCase {
    int index;
    bool female;
    int h, m;
    QDate day;
    int count;
    std::vector<double> random;
    const char* opening;
};

TEST(SpeechLines, GreetingOpeningsAndScheduleCount) {
    const QDate june(2026, 6, 10);
    const GreetingCase cases[] = {
        {0,
         true,
         0,
         10,
         QDate(2027, 1, 1),
         2,
         {0},
         "明けましておめでとうございます。\r\n年が明けました。\r\n本年もよろしくお願いします。"},
        // The new century is greeted in its first year only.
        {0,
         true,
         0,
         10,
         QDate(2001, 1, 1),
         2,
         {0},
         "明けましておめでとうございます。\r\n年が明けました。\r\n21世紀の始まりですね。本年もよろしくお願い"
         "します。"},
        {0,
         true,
         0,
         5,
         QDate(2002, 1, 1),
         0,
         {0},
         "明けましておめでとうございます。\r\n年が明けました。\r\n本年もよろしくお願いします。"},
        {0, true, 0, 14, june, 0, {0}, "日付が変わりました。"},
        {0, false, 0, 15, QDate(2027, 1, 7), 0, {0}, "明けましておめでとうございます。"},
        {100, true, 11, 59, june, 1, {0}, "おはようございます。 "},
        {0, true, 12, 0, june, 1, {0.1, 0.1, 0.01}, "今日もお仕事ご苦労様です。"},
        {0, true, 18, 0, june, 1, {0.15, 0.9, 0.5}, "今日もお疲れ様です。"},
        {0, false, 18, 0, june, 1, {0.9, 0.16, 0.0166}, "お仕事ご苦労様です。"},
        {0, false, 18, 0, june, 1, {0.17, 0.17, 0.017}, "お疲れ様です。"},
        {3100, true, 15, 0, june, 1, {0, 0, 0}, "お仕事ご苦労様です。"},
    };
    // Each case sets todayCount, and the expected text is the opening followed by a count
    // sentence, a memo sentence and a closing sentence. All are joined with CRLF and worded by
    // manner.
    for (const GreetingCase& c : cases) {
        SpeechFacts f = facts(c.female, c.h, c.m, c.day);
        f.todayCount = c.count;
        const SpeechLine line = composeLine(c.index, QString(), f, draws(c.random));
        // Zero schedule entries get their own sentence; any other count is spelled into the
        // sentence.
        const QString count = c.count == 0
                                  ? (c.female ? QStringLiteral("本日は特に予定はないみたいです。")
                                              : QStringLiteral("本日は特に予定はありません。"))
                                  : QStringLiteral("本日は") + QString::number(c.count) +
                                        (c.female ? QStringLiteral("件の予定が入ってます。頑張って。")
                                                  : QStringLiteral("件の予定が入ってます。"));
        const QString memo = c.female ? QStringLiteral("その外メモに書き出しておきましたので")
                                      : QStringLiteral("その外メモに書き出しておいたので");
        EXPECT_EQ(line.text, QString::fromUtf8(c.opening) + QStringLiteral("\r\n") + count +
                                 QStringLiteral("\r\n") + memo +
                                 QStringLiteral("\r\n詳しくはそちらをご覧下さい。"))
            << c.index << " " << c.h << ":" << c.m;
        // Every greeting asks for the memo to be rebuilt, unlike the fixed lines.
        EXPECT_TRUE(line.rebuildMemo);
    }
}

TEST(SpeechLines, ReturningNeverStartsWithAlso) {
    // The values straddle 1/6. The plain greeting (index 0) takes the "also today" opening only
    // when the draw is below 1/6, while index 3100 never does at any draw.
    for (double r : {0.0, 0.1, 0.16, 0.5, 0.99}) {
        const SpeechLine line = composeLine(3100, QString(), facts(true, 16, 0), draws({r}));
        EXPECT_FALSE(line.text.startsWith(QStringLiteral("今日も"))) << r;
        const SpeechLine greeting = composeLine(0, QString(), facts(true, 16, 0), draws({r}));
        EXPECT_EQ(greeting.text.startsWith(QStringLiteral("今日も")), r < 1.0 / 6) << r;
    }
}

TEST(SpeechLines, GreetingEndsWithTheUsersOwnText) {
    SpeechFacts f = facts(true, 9, 0);
    f.extraGreeting = QStringLiteral("薬を飲むこと");
    // The user's own greeting text is appended after the closing sentence on a line of its own.
    EXPECT_TRUE(composeLine(0, QString(), f, draws({0}))
                    .text.endsWith(QStringLiteral("詳しくはそちらをご覧下さい。\r\n薬を飲むこと")));
}

TEST(SpeechLines, Farewell) {
    SpeechFacts f = facts(true, 18, 30);
    f.farewellDay = QStringList{QStringLiteral("企画会議"), QStringLiteral("歯医者")};
    // At 18:30 the farewell lists the next day's schedule entries, one per line between blank
    // lines, ahead of the parting sentence.
    EXPECT_EQ(composeLine(2000, QString(), f, draws({0})).text,
              QStringLiteral(
                  "お疲れ様でした。\r\n\r\n明日の予定は\r\n\r\n企画会議\r\n歯医者\r\n\r\nとなっています。"
                  "\r\n\r\nそれではお先に失礼します。"));

    SpeechFacts morning = facts(false, 9, 0);
    morning.extraFarewell = QStringLiteral("戸締まり確認");
    morning.farewellButtons = true;
    // In the morning it reports the current day's schedule instead. The extra farewell text is
    // inserted before the parting sentence, and with farewellButtons set the text ends in four
    // further line breaks.
    const SpeechLine line = composeLine(2000, QString(), morning, draws({0}));
    EXPECT_EQ(
        line.text,
        QStringLiteral("お疲れ様でした。\r\n\r\n本日の予定は\r\n特にありません。\r\n\r\n戸締まり確認\r\n\r\n"
                       "それではお先に失礼します。\r\n\r\n\r\n\r\n"));
    EXPECT_TRUE(line.farewellButtons);

    // At 2:01 and 21:01 the parting sentence becomes a good-night wish.
    for (int h : {2, 21}) {
        EXPECT_TRUE(composeLine(2000, QString(), facts(true, h, 1), draws({0}))
                        .text.endsWith(QStringLiteral(
                            "特にありません。\r\n\r\nそれではおやすみなさい。いい夢を見てね。")))
            << h;
    }
}

TEST(SpeechLines, DisplayTime) {
    // Farewell index 2000 lasts one tick per three characters: 30 / 3 = 10. For the other two, the
    // expected values match length plus 50: 60 → 110 and 21 → 71.
    EXPECT_EQ(displayTicks(2000, QString(30, QLatin1Char('x'))), 10);
    EXPECT_EQ(displayTicks(0, QString(60, QLatin1Char('x'))), 110);
    EXPECT_EQ(displayTicks(112, QStringLiteral("正午になりました。\r\n昼食はどうしますか。")), 71);
    // Remaining ticks are shown as whole seconds rounded up: 100 − 1 = 99 ticks still reads 10 s,
    // 9 ticks reads 1 s, and none reads 0 s.
    EXPECT_EQ(farewellCountdown(100, 0), QStringLiteral("終了 後 10秒"));
    EXPECT_EQ(farewellCountdown(100, 1), QStringLiteral("終了 後 10秒"));
    EXPECT_EQ(farewellCountdown(100, 91), QStringLiteral("終了 後 1秒"));
    EXPECT_EQ(farewellCountdown(100, 100), QStringLiteral("終了 後 0秒"));
}

TEST(SpeechLines, TalkingFaceOpensOnOddTicksWhileTheTextLasts) {
    struct Case {
        int tick, length;
        double r;
        int face;
    };
    // −1 means no change. Ticks 1, 5 … open the mouth (2) when the draw is low enough (0.5 yes,
    // 0.95 no), ticks 3, 7 … shut it (0), and even ticks do nothing. Past twice the length, 20
    // here, only shutting happens.
    const Case cases[] = {
        {0, 10, 0, -1},   {1, 10, 0.5, 2}, {1, 10, 0.95, -1}, {2, 10, 0, -1},
        {3, 10, 0.99, 0}, {5, 10, 0.1, 2}, {21, 10, 0.1, 0},  {23, 10, 0.1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(talkingFace(c.tick, c.length, c.r), c.face) << c.tick << "/" << c.r;
}

TEST(SpeechLines, FactsComeFromTheDataAndTheUsersFiles) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    env.clock().set(QDateTime(QDate(2026, 6, 10), QTime(20, 0)));
    // Check.txt is written in CP932 and must come back as the extra farewell text.
    env.writeFile(QStringLiteral("u/Check.txt"), test::cp932("傘を忘れずに"));
    env.writeFile(QStringLiteral("grp/alldata.ini"), QByteArray("[Sex]\r\nSex=male\r\n"));
    const SpeechFacts f = gatherSpeechFacts(2000);
    EXPECT_FALSE(f.female);
    EXPECT_EQ(f.extraFarewell, QStringLiteral("傘を忘れずに"));
    EXPECT_FALSE(f.farewellButtons);
    // With no CheckBeforeEnd entry, gathering facts writes UseCheck=False into Rupa.ini and
    // reports farewellButtons off.
    EXPECT_EQ(env.readFile(QStringLiteral("u/Rupa.ini")),
              QByteArray("[CheckBeforeEnd]\r\nUseCheck=False\r\n"));
    const SpeechFacts greeting = gatherSpeechFacts(0);
    EXPECT_TRUE(greeting.extraGreeting.isEmpty()) << "a missing SCheck.txt counts as empty";
    // 20:00 on the fixed clock gives 20 × 3600 = 72000 seconds.
    EXPECT_EQ(greeting.secondsOfDay, 72000);
}

} // namespace
} // namespace rupa
