/*
 * Checks the pure functions that compose the memo: the sentences for one day in the detailed and
 * terse styles, connector decoding and trimming, countdown expansion, the tray tip, the weekly
 * fortune row and the errand section. It then checks composeMemo, which puts these together from
 * the global data sets. The first tests build a RecordCollection by hand from Rec values and call
 * composeDay directly. The fixture-based tests put records into the global schedule and errand
 * sets and read settings from the ini file and the data settings. Every date is counted from
 * Saturday 2026-12-12, which is also the fixture clock's today.
 */
#include "memo/memo_compose.h"

#include "app/ini_file.h"
#include "app/settings_store.h"
#include "memo_fixture.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

using test::MemoFixture;

// Saturday 2026-12-12, the second Saturday of the month, an A week.
const QDate kSat(2026, 12, 12);
// These are the Kakutyou flags that holiday() gives its records; in the expectations below,
// records carrying them are written as "本日は X です" and not as plans.
const QString kHolidayFlags = QStringLiteral("11");

// One record to put into a collection. kikan defaults to 8 days of announcement, and the flags
// default to the plain "0000".
struct Rec {
    Rec(QString c, QString n, int k = 8, QString flags = QStringLiteral("0000"), QString m = QString())
        : code(std::move(c)), naiyou(std::move(n)), kikan(k), kakutyou(std::move(flags)), memo(std::move(m)) {
    }
    QString code;
    QString naiyou;
    int kikan;
    QString kakutyou;
    QString memo;
};

Rec holiday(const QString& name) {
    return {codeYearly(12, 12), name, 8, kHolidayFlags};
}
Rec once(const QString& text, int kikan = 8) {
    return {codeOnce(2026, 12, 12), text, kikan};
}

// Builds a fresh collection for each case so that no record leaks from one case into the next.
// Only the five fields that the day text reads are set.
RecordCollection records(const std::vector<Rec>& list) {
    RecordCollection c;
    for (const Rec& r : list) {
        auto d = std::make_shared<OneData>();
        d->SetDate = r.code;
        d->Naiyou = r.naiyou;
        d->Kikan = r.kikan;
        d->Kakutyou = r.kakutyou;
        d->Memo = r.memo;
        c.add(d);
    }
    return c;
}

// One composeDay case. offset is the number of days after kSat, heading is empty for today, and
// connector is what joins several texts on one day.
struct DayCase {
    DayCase(const char* n, int d, std::vector<Rec> r, QString h, QString t, bool terse = false,
            QString c = QStringLiteral("、"))
        : name(n), offset(d), recs(std::move(r)), heading(std::move(h)), text(std::move(t)), iikiri(terse),
          connector(std::move(c)) {}
    const char* name;
    int offset;
    std::vector<Rec> recs;
    QString heading;
    QString text;
    bool iikiri;
    QString connector;
};

TEST(MemoDay, SentencesOfBothStyles) {
    const QString noPlans = QStringLiteral("本日は特に予定はありません。");
    // Traced from these cases, a record is announced on a day only while the offset is below its
    // kikan: kikan 2 shows at offset 1 but not at 2, and kikan 0 never shows. Texts ending in "。"
    // get "との予定が入っています。" on a line of their own; other texts get " との予定となっています。". Recurring
    // records come out as monthly date first, then nth weekday, then biweekly, then weekly, which
    // is the reverse of the order they are listed in.
    const std::vector<DayCase> cases{
        {"holiday alone",
         0,
         {holiday(QStringLiteral("元日"))},
         {},
         QStringLiteral("本日は 元日 です。\r\n") + noPlans},
        {"two one-date records today",
         0,
         {once(QStringLiteral("会議")), once(QStringLiteral("歯医者"))},
         {},
         QStringLiteral("本日は\r\n会議、歯医者 予定となっています。")},
        {"a sentence tomorrow",
         1,
         {once(QStringLiteral("打ち合わせ。"), 2)},
         QStringLiteral("----明日(12月13日日曜日)---------------------"),
         QStringLiteral("打ち合わせ。\r\nとの予定が入っています。")},
        {"plain text on a later day",
         2,
         {once(QStringLiteral("会議"))},
         QStringLiteral("----明後日(12月14日月曜日)---------------------"),
         QStringLiteral("会議 との予定となっています。")},
        {"five days ahead",
         5,
         {once(QStringLiteral("会議"))},
         QStringLiteral("---- 5日後(12月17日木曜日)---------------------"),
         QStringLiteral("会議 との予定となっています。")},
        {"announce period not reached", 2, {once(QStringLiteral("会議"), 2)}, {}, {}},
        {"never announced, even today", 0, {once(QStringLiteral("会議"), 0)}, {}, noPlans},
        {"recurring sentences in their order",
         0,
         {{codeWeekly(6), QStringLiteral("ゴミ出し")},
          {codeBiweekly(6, true), QStringLiteral("資源ごみ")},
          {codeMonthlyWeekday(2, 6), QStringLiteral("英会話")},
          {codeMonthly(12), QStringLiteral("家賃")}},
         {},
         QStringLiteral(
             " 12日ですので 家賃 です。\r\nまた、第 2土曜日ですので 英会話 です。\r\n"
             "同様に 隔週土曜日ですので 資源ごみ です。\r\n同様に 土曜日ですので ゴミ出し です。\r\n") +
             noPlans},
        {"holiday, anniversary and a plan",
         0,
         {holiday(QStringLiteral("元日")),
          {codeYearly(12, 12), QStringLiteral("結婚記念日")},
          once(QStringLiteral("会議"))},
         {},
         QStringLiteral(
             "本日は 元日 です。\r\nまた、 結婚記念日 でもあります。\r\n会議 予定となっています。")},
        {"anniversary and a sentence later",
         3,
         {{codeYearly(12, 15), QStringLiteral("誕生日")}, {codeOnce(2026, 12, 15), QStringLiteral("出張。")}},
         QStringLiteral("---- 3日後(12月15日火曜日)---------------------"),
         QStringLiteral("この日は 誕生日 です。\r\n出張。\r\nとの予定が入っています。")},
        {"memo shown today only",
         0,
         {{codeOnce(2026, 12, 12), QStringLiteral("会議"), 8, QStringLiteral("0000"),
           QStringLiteral("資料")}},
         {},
         QStringLiteral("本日は\r\n会議\r\nメモ：資料 予定となっています。")},
        {"memo hidden on later days",
         1,
         {{codeOnce(2026, 12, 13), QStringLiteral("会議"), 8, QStringLiteral("0000"),
           QStringLiteral("資料")}},
         QStringLiteral("----明日(12月13日日曜日)---------------------"),
         QStringLiteral("会議 との予定となっています。")},
        {"text ending with a line break",
         0,
         {once(QStringLiteral("会議\r\n"))},
         {},
         QStringLiteral("本日は\r\n会議\r\nの予定となっています。")},
        {"terse",
         0,
         {holiday(QStringLiteral("元日")),
          {codeMonthly(12), QStringLiteral("家賃")},
          {codeWeekly(6), QStringLiteral("ゴミ出し")},
          once(QStringLiteral("会議"))},
         {},
         QStringLiteral("元日\r\n 12日∴ 家賃\r\n土曜日∴ ゴミ出し\r\n会議"),
         true},
        {"terse, nothing today", 0, {}, {}, noPlans, true},
        {"terse tomorrow",
         1,
         {{codeMonthlyWeekday(2, 0), QStringLiteral("英会話")}},
         QStringLiteral("----明日(12月13日日曜日)---------------------"),
         QStringLiteral("第 2日曜日∴ 英会話"),
         true},
        {"two blanks as connector",
         0,
         {once(QStringLiteral("会議")), once(QStringLiteral("歯医者"))},
         {},
         QStringLiteral("本日は\r\n会議  歯医者 予定となっています。"),
         false,
         QStringLiteral("  ")},
        {"empty connector",
         0,
         {once(QStringLiteral("会議、")), once(QStringLiteral("歯医者"))},
         {},
         QStringLiteral("本日は\r\n会議、歯医者 予定となっています。"),
         false,
         QString()},
        {"trailing connectors of a text go too",
         0,
         {once(QStringLiteral("会議、、"))},
         {},
         QStringLiteral("本日は\r\n会議 予定となっています。")},
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoSettings s;
        s.iikiri = c.iikiri;
        s.connector = c.connector;
        // Each case gets its own settings, so the terse flag and connector of one case do not
        // carry into the next.
        const MemoDay day = composeDay(c.offset, kSat.addDays(c.offset), records(c.recs), s);
        EXPECT_EQ(day.heading, c.heading);
        EXPECT_EQ(day.text, c.text);
    }
}

TEST(MemoDay, DetailedStyleDecorationsFrameTheHeading) {
    MemoSettings s;
    // In the detailed style, the left and right decorations replace the dashes that frame the
    // heading by default.
    s.hasamuLeft = QStringLiteral("【");
    s.hasamuRight = QStringLiteral("】");
    const MemoDay day = composeDay(1, kSat.addDays(1), records({once(QStringLiteral("会議"))}), s);
    EXPECT_EQ(day.heading, QStringLiteral("【明日(12月13日日曜日)】"));
}

TEST(MemoConnector, DecodingAndTrimming) {
    // A stored connector that begins with "##" is read as pairs of hex digits, one character per
    // pair. With a single "#", the text is taken as it stands.
    const std::vector<std::pair<QString, QString>> decoded{
        {QStringLiteral("、"), QStringLiteral("、")},
        {QStringLiteral("##2020"), QStringLiteral("  ")},
        {QStringLiteral("##"), QString()},
        {QStringLiteral("##41424"), QStringLiteral("AB")}, // an odd last character is dropped
        {QStringLiteral("##zz2f"), QStringLiteral("/")},   // no NUL from a pair that is no number
        {QStringLiteral("#41"), QStringLiteral("#41")},
    };
    for (const auto& [stored, connector] : decoded)
        EXPECT_EQ(decodeConnector(stored), connector) << stored.toStdString();

    // TrimConnector strips every trailing copy of the connector, changes its argument in place and
    // also returns the result.
    QString text = QStringLiteral("会議、歯医者、、");
    EXPECT_EQ(TrimConnector(text, QStringLiteral("、")), QStringLiteral("会議、歯医者"));
    EXPECT_EQ(text, QStringLiteral("会議、歯医者"));
    QString untouched = QStringLiteral("会議、");
    // An empty connector trims nothing.
    EXPECT_EQ(TrimConnector(untouched, QString()), QStringLiteral("会議、"));
}

TEST(MemoCountdown, DaysUntilTheDate) {
    const QDate on(2001, 1, 10);
    // A "_COUNTDOWN#yyyy/mm/dd#" marker becomes the number of days from `on` to that date,
    // followed by "日": ten days ahead gives 10, five days before gives -5. The closing "#" may be
    // left off at the end of the text. An impossible date or a lowercase marker is left as
    // written, and only the first marker in a text is expanded.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("試験まで_COUNTDOWN#2001/01/20#です"), QStringLiteral("試験まで10日です")},
        {QStringLiteral("_COUNTDOWN#2001/01/05#経過"), QStringLiteral("-5日経過")},
        {QStringLiteral("締切_COUNTDOWN#2001/01/10"), QStringLiteral("締切0日")},
        {QStringLiteral("試験まで_COUNTDOWN#2001/13/20#です"),
         QStringLiteral("試験まで_COUNTDOWN#2001/13/20#です")},
        {QStringLiteral("試験まで_countdown#2001/01/20#です"),
         QStringLiteral("試験まで_countdown#2001/01/20#です")},
        {QStringLiteral("a_COUNTDOWN#2001/01/11#b_COUNTDOWN#2001/01/12#c"),
         QStringLiteral("a1日b_COUNTDOWN#2001/01/12#c")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ExpandCountdown(text, on), expected) << text.toStdString();
}

TEST(MemoTrayTip, CountsOrNone) {
    // The tip joins the caption, a full-width colon, the date line and a sentence giving the
    // count, or saying there are no plans when the count is 0.
    EXPECT_EQ(composeTrayTip(QStringLiteral("ルルモ"), kSat, 3),
              QStringLiteral("ルルモ：12月12日土曜日 本日は3件の予定が入っています。"));
    EXPECT_EQ(composeTrayTip(QStringLiteral("ルルモ"), kSat, 0),
              QStringLiteral("ルルモ：12月12日土曜日 本日は特に予定はありません。"));
}

TEST(MemoFortune, RowOfTheWeek) {
    const QDate start(2000, 10, 1); // a Sunday
    struct Case {
        QDate today;
        int rows;
        int row;
    };
    // The row is the number of whole weeks since the reference Sunday, modulo the row count. For
    // example, 7*53+3 days is week 53, and 53 mod 52 gives 1; week 3 with two rows also gives 1.
    // Dates before the reference give row 0, and a table with no rows gives -1.
    const std::vector<Case> cases{
        {start, 52, 0},
        {start.addDays(6), 52, 0},
        {start.addDays(7), 52, 1},
        {start.addDays(7 * 53 + 3), 52, 1},
        {start.addDays(-8), 52, 0}, // before the reference Sunday
        {start.addDays(7 * 3), 2, 1},
        {start.addDays(70), 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fortuneRowOfWeek(c.today, start, c.rows), c.row) << c.today.toString().toStdString();

    const std::vector<FortuneRow> rows{{3, 2, 1, QStringLiteral("一"), 0},
                                       {5, 0, 4, QStringLiteral("二"), 0}};
    // One week after the reference picks the second row: its message becomes captions[1], and its
    // overall, work and love luck become the three star counts.
    const MemoFortune f = composeFortune(start.addDays(7), start, rows);
    EXPECT_EQ(f.captions[0], QStringLiteral("今週の全体運は:"));
    EXPECT_EQ(f.captions[1], QStringLiteral("二"));
    EXPECT_EQ(f.captions[2], QStringLiteral("仕事運:"));
    EXPECT_EQ(f.captions[3], QStringLiteral("恋愛運:"));
    EXPECT_EQ(f.stars, (std::array<int, 3>{5, 0, 4}));
    // With no rows, the message is empty and every star count is 0.
    const MemoFortune none = composeFortune(start, start, {});
    EXPECT_TRUE(none.captions[1].isEmpty());
    EXPECT_EQ(none.stars, (std::array<int, 3>{0, 0, 0}));
}

using MemoErrandSection = MemoFixture;

TEST_F(MemoErrandSection, HeadAndFootCountPostedErrands) {
    struct Case {
        std::vector<bool> posted;
        QString head;
        QString foot;
    };
    // Head and foot depend on how many errands are posted as sticky notes. The cases are no
    // errands at all, none posted, some posted (the foot then separates shown from posted), and
    // all posted, which gives no foot. total counts posted errands too.
    const std::vector<Case> cases{
        {{}, QStringLiteral("\r\n現在用件は承っていません。"), {}},
        {{false, false, false}, QStringLiteral("\r\n現在の用件は、"), QStringLiteral("以上3件です。")},
        {{false, true, false},
         QStringLiteral("\r\n現在の用件は、"),
         QStringLiteral("以上2件ほか1件の計3件です。")},
        {{true, true, true}, QStringLiteral("\r\n現在の用件は3件で、すべて他に張り出されています。"), {}},
    };
    for (const Case& c : cases) {
        // File 1 is emptied before each case because the fixture's set lasts for the whole test.
        gErrands.OneClass(1)->ColData.clear();
        for (bool p : c.posted)
            errand(1, QStringLiteral("用件"), p);
        const MemoErrands e = composeErrands(gErrands, today());
        EXPECT_EQ(e.head, c.head);
        EXPECT_EQ(e.foot, c.foot);
        EXPECT_EQ(e.total, int(c.posted.size()));
    }
}

TEST_F(MemoErrandSection, ErrandsInFileOrderWithGroupsAndCountdowns) {
    errand(1, QStringLiteral("牛乳を買う"));
    errand(1, QStringLiteral("貼った用件"), true);
    errand(1, QStringLiteral("試験まで_COUNTDOWN#2026/12/22#です"));
    errand(2, QStringLiteral("共用の用件"));
    // Items follow the files and the record order within them, posted errands included. newGroup
    // marks the first item of each file, and index is the record's 1-based place in its file.
    const MemoErrands e = composeErrands(gErrands, today());
    ASSERT_EQ(e.items.size(), 4u);
    EXPECT_EQ(e.items[0].caption, QStringLiteral("牛乳を買う"));
    EXPECT_TRUE(e.items[0].newGroup);
    EXPECT_TRUE(e.items[1].posted);
    // Today is 2026-12-12, so the countdown to 12-22 reads 10.
    EXPECT_EQ(e.items[2].caption, QStringLiteral("試験まで10日です"));
    EXPECT_FALSE(e.items[2].newGroup);
    EXPECT_EQ(e.items[3].caption, QStringLiteral("共用の用件"));
    EXPECT_TRUE(e.items[3].newGroup);
    EXPECT_EQ(e.items[2].file, gErrands.OneClass(1));
    EXPECT_EQ(e.items[2].index, 3);
    EXPECT_EQ(e.items[3].index, 1);
}

using MemoComposition = MemoFixture;

TEST_F(MemoComposition, ReadsTheDataSetsAndCountsEveryRecordOfToday) {
    once(today(), QStringLiteral("会議"));
    once(today(), QStringLiteral("内緒の用事"), 0); // never in the memo, but one of today's
    once(today().addDays(1), QStringLiteral("打ち合わせ。"), 2);
    once(today().addDays(3), QStringLiteral("まだ先"), 2);
    gFortunes = {{4, 3, 2, QStringLiteral("良い週です。"), 6}};
    // days[d] holds the text for d days after today.
    const MemoText m =
        composeMemo(today(), MemoSettings{}, gFortunes, gSchedules, gErrands, QStringLiteral("ルルモ"));
    EXPECT_EQ(m.dateLine, QStringLiteral("12月12日土曜日"));
    EXPECT_EQ(m.days[0].text, QStringLiteral("本日は\r\n会議 予定となっています。"));
    EXPECT_EQ(m.days[1].text, QStringLiteral("打ち合わせ。\r\nとの予定が入っています。"));
    // The record three days ahead has kikan 2, so that day stays empty.
    EXPECT_TRUE(m.days[3].text.isEmpty());
    // todayCount counts both records dated today, including the kikan 0 one that the text leaves
    // out. The tray tip uses the same count.
    EXPECT_EQ(m.todayCount, 2);
    EXPECT_EQ(m.trayTip, QStringLiteral("ルルモ：12月12日土曜日 本日は2件の予定が入っています。"));
    EXPECT_EQ(m.fortune.captions[1], QStringLiteral("良い週です。"));
}

TEST_F(MemoComposition, SettingsChooseConnectorStyleAndDecorations) {
    // The connector is stored in the ini file under frmExp, while the style and the decorations
    // are data settings. "##2020" decodes to two blanks.
    WriteIniValue(QStringLiteral("frmExp"), QStringLiteral("YoteiConnector"), QStringLiteral("##2020"));
    saveDataSetting(QStringLiteral("Iikiri"), QStringLiteral("1"));
    saveDataSetting(QStringLiteral("txtHasamu 0"), QStringLiteral("<<"));
    MemoSettings s = readMemoSettings();
    EXPECT_EQ(s.connector, QStringLiteral("  "));
    EXPECT_TRUE(s.iikiri);
    // The txtHasamu value is read only once AdvancedExp is set; until then the heading keeps its
    // dashes.
    EXPECT_EQ(s.hasamuLeft, QStringLiteral("----")); // the simple style keeps its own decorations
    saveDataSetting(QStringLiteral("AdvancedExp"), QStringLiteral("1"));
    s = readMemoSettings();
    EXPECT_EQ(s.hasamuLeft, QStringLiteral("<<"));
    EXPECT_EQ(s.hasamuRight, QStringLiteral("---------------------"));
    // This is the reference Sunday from which the fortune's weeks are counted.
    EXPECT_EQ(s.weekStart, QDate(2000, 10, 1));
}

} // namespace
} // namespace rupa
