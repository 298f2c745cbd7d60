// The editor's rules and its save, on a real data file in a temporary folder.
#include "schedule/schedule_editor.h"

#include "app/globals.h"
#include "app/settings_store.h"
#include "data/data_file.h"
#include "data/kikan.h"
#include "platform/file_io.h"
#include "schedule/editor_texts.h"
#include "support/schedule_set_fixture.h"

#include <QDateTime>
#include <QFile>
#include <cerrno>

namespace rupa {
namespace {

using platform::MsgResult;

const QDate kMay3(2024, 5, 3);

struct EditorFixture : test::ScheduleSetFixture {
    ScheduleEditor ed;
    EditorFixture() {
        // Each test starts from the same default announce period; 8 is the stored period whose
        // choice reads 一週間前, as the AnnouncePeriodsShowTheirChoice cases show.
        gDefaultKikan = 8;
        // The editor's later saves need the file on disk, because they read it back to see whether
        // another writer changed it.
        personal().LoadData(); // creates the empty file
    }
    // Raw bytes of the personal file, so a save can be checked byte for byte, including CRLF line
    // ends and cp932 text.
    QByteArray onDisk() const { return env.readFile(QStringLiteral("u/Schedule.his")); }
    // Another program writes the file; its time moves on so that the change is seen.
    void writeByOther(const QByteArray& bytes) {
        // The time is set through a separate QFile because QFileDevice::setFileTime needs an open
        // handle, so the file is opened ReadWrite just for that.
        const QString path = env.programFolder() + QStringLiteral("u/Schedule.his");
        env.writeFile(QStringLiteral("u/Schedule.his"), bytes);
        QFile f(path);
        // ASSERT_TRUE in this void helper returns only from the helper, not from the test that
        // called it.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    }
    // Lists the day's records in GetYotei order as "content/period" strings, such as "旅行/1", so
    // one comparison checks both the text and the announce period.
    QStringList namesOn(const QDate& day) {
        QStringList n;
        for (const RecordPtr& r : personal().GetYotei(day))
            n << r->Naiyou + QLatin1Char('/') + QString::number(r->Kikan);
        return n;
    }
    // Typing is modelled as setting the selected row's content directly, with no widget involved.
    void type(const QString& text) { ed.setNaiyou(text); }
};

// Even an empty day gives the editor one blank row, so there is always a selected record to type
// into; option 0 is the date kind and option 6 the weekly kind.
TEST_F(EditorFixture, AnEmptyDayShowsOneBlankRowCountedAsNone) {
    ed.LoadDay(kMay3, kMay3, 0, 0, &personal());
    ASSERT_EQ(ed.WorkList.size(), 1u);
    EXPECT_TRUE(ed.WorkList[0]->Naiyou.isEmpty());
    EXPECT_EQ(ed.WorkList[0]->Kakutyou, QStringLiteral("0000")); // padded when shown
    EXPECT_EQ(ed.optionCaptions()[0], QStringLiteral(" 0件： 2024年 5月 3日の予定"));
    EXPECT_EQ(ed.optionCaptions()[6], QStringLiteral(" 0件：毎週 金曜日の予定"));
    EXPECT_EQ(ed.title(), QStringLiteral(" 2024年 5月 3日の予定をお聞かせください。"));
    EXPECT_EQ(ed.rows()[0].caption, QStringLiteral("    "));

    add(personal(), QStringLiteral("Tei 0: 5"), QStringLiteral("ヨガ"));
    add(personal(), QStringLiteral("Tei 0: 5: 1"), QStringLiteral("買い出し"));
    // SelIndex counts rows from 1. With the two weekly Friday records, row −1 picks row 2, the
    // last one.
    ed.LoadDay(kMay3, kMay3, 6, -1, &personal());
    EXPECT_EQ(ed.optionCaptions()[6], QStringLiteral(" 2件：毎週 金曜日の予定"));
    EXPECT_EQ(ed.SelIndex, 2); // row −1: the last
    // The weekly title has no date in front, unlike the single-day title above.
    EXPECT_EQ(ed.title(), QStringLiteral("毎週 金曜日の予定をお聞かせください。"));
}

// For a range, every kind but the date is offered as 設定できません and disabled.
TEST_F(EditorFixture, ARangeOffersOnlyTheDateAndMarksNewRecords) {
    ed.LoadDay(kMay3, kMay3.addDays(2), 0, 0, &personal());
    EXPECT_EQ(ed.optionCaptions()[0], QStringLiteral(" 0件： 2024年 5月 3日～の予定"));
    for (int i = 1; i < kKindCount; ++i) {
        EXPECT_EQ(ed.comboItems()[i], QStringLiteral("設定できません"));
        EXPECT_FALSE(ed.optionEnabled(i));
    }
    // The fourth Kakutyou flag is '1' for rows made while a range is open ("0001"); a single day
    // gives "0000".
    EXPECT_EQ(ed.WorkList[0]->Kakutyou, QStringLiteral("0001"));
    // SelectKind refuses a disabled kind and reports it by returning false, so KindIndex stays 0.
    EXPECT_FALSE(ed.SelectKind(4));
    EXPECT_EQ(ed.KindIndex, 0);
    ASSERT_TRUE(ed.Add());
    EXPECT_EQ(ed.selected().Kakutyou, QStringLiteral("0001"));
    // Each added row takes the next group number after the date code, here ": 1".
    EXPECT_EQ(ed.selected().SetDate, QStringLiteral("Sch 2024/ 5/ 3: 1"));
}

// Choosing again the kind that shows, or a kind a range cannot take, keeps
// what was typed; only another kind shows that kind's list.
TEST_F(EditorFixture, ChoosingAKindKeepsTheTypedTextUnlessAnotherKindIsShown) {
    // chooseKind returns false both for a kind the range can't take and for the kind already
    // shown, and in both cases the typed text stays.
    ed.LoadDay(kMay3, kMay3.addDays(2), 0, 0, &personal());
    type(QStringLiteral("出張"));
    EXPECT_FALSE(ed.chooseKind(4)); // 設定できません
    EXPECT_EQ(ed.KindIndex, 0);
    EXPECT_EQ(ed.selected().Naiyou, QStringLiteral("出張"));

    ed.LoadDay(kMay3, kMay3, 0, 0, &personal());
    type(QStringLiteral("歯医者"));
    EXPECT_FALSE(ed.chooseKind(0));
    EXPECT_EQ(ed.selected().Naiyou, QStringLiteral("歯医者"));
    // Only a real switch loads the other kind's list. Here the weekly list is empty, so the
    // unsaved text 歯医者 leaves the view.
    EXPECT_TRUE(ed.chooseKind(6));
    EXPECT_EQ(ed.KindIndex, 6);
    EXPECT_TRUE(ed.selected().Naiyou.isEmpty());
}

// Deleting the only row leaves one blank row, so the list never becomes empty.
TEST_F(EditorFixture, DeletingKeepsAListAndSelectsTheRecordBefore) {
    ed.LoadDay(kMay3, kMay3, 0, 0, &personal());
    type(QStringLiteral("only"));
    ASSERT_TRUE(ed.Delete());
    ASSERT_EQ(ed.WorkList.size(), 1u);
    EXPECT_TRUE(ed.WorkList[0]->Naiyou.isEmpty());

    type(QStringLiteral("a"));
    ed.Add();
    type(QStringLiteral("b"));
    ed.Add();
    type(QStringLiteral("c"));
    ASSERT_EQ(ed.SelIndex, 3);
    ed.Delete(); // the last of several
    // With rows a, b, c and row 3 deleted, the selection moves back to row 2.
    EXPECT_EQ(ed.SelIndex, 2);
    EXPECT_EQ(ed.selected().Naiyou, QStringLiteral("b"));
    // Deleting row 1 keeps SelIndex at 1, now on b, and renumbers the group: b loses its ": 1" and
    // takes the bare date code.
    ed.SelectRow(1);
    ed.Delete(); // the first
    EXPECT_EQ(ed.SelIndex, 1);
    EXPECT_EQ(ed.selected().Naiyou, QStringLiteral("b"));
    EXPECT_EQ(ed.selected().SetDate, QStringLiteral("Sch 2024/ 5/ 3"));
}

// Kind 3 on this day gives the group code "Tei 10: 3". Up swaps b above a and then renumbers, so
// the first row holds the bare code and the second holds ": 1".
TEST_F(EditorFixture, OrderCommandsRenumberTheGroup) {
    ed.LoadDay(kMay3, kMay3, 3, 0, &personal());
    type(QStringLiteral("a"));
    ed.Add();
    type(QStringLiteral("b"));
    ed.Up();
    EXPECT_EQ(ed.SelIndex, 1);
    EXPECT_EQ(ed.WorkList[0]->Naiyou, QStringLiteral("b"));
    EXPECT_EQ(ed.WorkList[0]->SetDate, QStringLiteral("Tei 10: 3"));
    EXPECT_EQ(ed.WorkList[1]->SetDate, QStringLiteral("Tei 10: 3: 1"));
    ed.Up(); // nothing above the first
    EXPECT_EQ(ed.WorkList[0]->Naiyou, QStringLiteral("b"));
    // b moves back to row 2 and the selection follows it. The second Down finds nothing below and
    // changes nothing.
    ed.Down();
    ed.Down(); // nothing below the last
    EXPECT_EQ(ed.WorkList[1]->Naiyou, QStringLiteral("b"));
    EXPECT_EQ(ed.SelIndex, 2);
}

// Add grows the list by one row at a time until it reaches 100.
TEST_F(EditorFixture, AListHoldsAtMostOneHundredRecords) {
    ed.LoadDay(kMay3, kMay3, 0, 0, &personal());
    while (ed.WorkList.size() < 100)
        ASSERT_TRUE(ed.Add());
    // The 101st Add is refused and a message is shown, and the list stays at 100.
    EXPECT_FALSE(ed.Add());
    EXPECT_EQ(env.box().texts().last(), QStringLiteral("一つのエリアには100個までしか入れられません"));
    EXPECT_EQ(ed.WorkList.size(), 100u);
}

// A record whose Syubetu is "IC0" is deleted only after the user confirms.
TEST_F(EditorFixture, APictureEventIsDeletedOnlyAfterYes) {
    add(personal(), QStringLiteral("Sch 5/ 3"), QStringLiteral("誕生日"))->Syubetu = QStringLiteral("IC0");
    ed.LoadDay(kMay3, kMay3, 1, 0, &personal());
    // Answering No keeps the record, and Delete returns false.
    env.box().answerNext(MsgResult::No);
    EXPECT_FALSE(ed.Delete());
    EXPECT_EQ(ed.selected().Naiyou, QStringLiteral("誕生日"));
    EXPECT_EQ(env.box().shown.last().request.defaultButton, 1);
    env.box().answerNext(MsgResult::Yes);
    EXPECT_TRUE(ed.Delete());
    EXPECT_TRUE(ed.selected().Naiyou.isEmpty());
}

// In every case here, a nonzero stored period is one more than the days its label names (8 gives
// one week, 11 gives 10 days), and 0 means not shown in the memo.
TEST(EditorRules, AnnouncePeriodsShowTheirChoice) {
    struct Case {
        int kikan;
        const char* text;
    } cases[] = {{15, "二週間前になったら教えてくれ"},
                 {11, "10日前になったら教えてくれ"},
                 {31, "30日前になったら教えてくれ"},
                 {0, "メモには出さなくていい"},
                 {8, "一週間前になったら教えてくれ"}};
    for (const Case& c : cases)
        EXPECT_EQ(kikanChoices()[kikanPosition(c.kikan)], QString::fromUtf8(c.text)) << c.kikan;
}

// iconOf returns a flag and a number. With no Icon set, the number comes from the content and the
// kind.
TEST(EditorRules, IconsOfRecords) {
    OneData r;
    r.Naiyou = QStringLiteral("母の誕生日");
    EXPECT_EQ(iconOf(r, 1), (IconRef{true, 100}));
    r.Naiyou = QStringLiteral("会議");
    EXPECT_EQ(iconOf(r, 6), (IconRef{true, 10})); // weekly: kind number 11
    // Once Icon is set to 12, iconOf gives {false, 11}, the stored value less one.
    r.Icon = 12;
    EXPECT_EQ(iconOf(r, 6), (IconRef{false, 11}));

    EXPECT_EQ(iconAfterPick(r, -1), 12); // cancelled
    // A pick of 0 clears the icon unless Syubetu is "IC0" or "IC2", which give 7 and 8 instead.
    EXPECT_EQ(iconAfterPick(r, 0), 0);
    EXPECT_EQ(iconAfterPick(r, 30), 30);
    r.Syubetu = QStringLiteral("IC0");
    EXPECT_EQ(iconAfterPick(r, 0), 7);
    r.Syubetu = QStringLiteral("IC2");
    EXPECT_EQ(iconAfterPick(r, 0), 8);
}

// furikaeItem reads the stored Kakutyou flags. A '1' in the third place gives 1, and a '1' in the
// second place gives 2, which wins when both are set ("0110" gives 2). Short or empty text gives
// 0.
TEST(EditorRules, KakutyouFlagsAndTheFurikaeChoice) {
    struct Case {
        const char* stored;
        int item;
    } cases[] = {{"", 0}, {"0000", 0}, {"0010", 1}, {"0100", 2}, {"0110", 2}, {"1", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(furikaeItem(QString::fromLatin1(c.stored)), c.item) << c.stored;
    // withFurikae sets at most one of those two flags and clears the other, keeping the first and
    // fourth flags.
    EXPECT_EQ(withFurikae(QStringLiteral("1001"), 1), QStringLiteral("1011"));
    EXPECT_EQ(withFurikae(QStringLiteral("1011"), 2), QStringLiteral("1101"));
    EXPECT_EQ(withFurikae(QStringLiteral("1101"), 0), QStringLiteral("1001"));
    // withFlag pads short text to four characters with '0' and sets the 1-based position: "1"
    // becomes "1000", then "1001".
    EXPECT_EQ(withFlag(QStringLiteral("1"), 4, true), QStringLiteral("1001"));
    EXPECT_EQ(withFlag(QStringLiteral("000011"), 1, true), QStringLiteral("100011")); // longer texts kept
}

// cleanClipboardText drops control characters other than tab, CR and LF, and also drops DEL.
TEST(EditorRules, ClipboardTextIsMadeSafe) {
    const QString controls =
        QStringLiteral("a") + QChar(0) + QChar(7) + QStringLiteral("\tb\r\nc") + QChar(0x7F);
    EXPECT_EQ(cleanClipboardText(controls), QStringLiteral("a\tb\r\nc"));
    // Unpaired surrogates are removed, while a valid pair such as an emoji is kept whole.
    const QString lone = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y") + QChar(0xDC00);
    EXPECT_EQ(cleanClipboardText(lone), QStringLiteral("xy"));
    const QString pair = QString::fromUtf16(u"\U0001F600");
    EXPECT_EQ(cleanClipboardText(pair), pair);
    // Longer text is cut to kMaxClipboardChars.
    const QString huge(1 << 20, QLatin1Char('z'));
    EXPECT_EQ(cleanClipboardText(huge).size(), kMaxClipboardChars);
    // A pair never split at the cut.
    const QString edge = QString(kMaxClipboardChars - 1, QLatin1Char('z')) + pair;
    // When the cut would fall between a high and a low surrogate, the whole pair goes, leaving one
    // character less than the cap.
    EXPECT_EQ(cleanClipboardText(edge).size(), kMaxClipboardChars - 1);
}

// Clipboard text becomes a new row at the end instead of replacing the selected blank row.
TEST_F(EditorFixture, ClipboardRecordsGoToTheEnd) {
    ed.LoadDay(kMay3, kMay3, 0, 0, &personal());
    // The control character 1 is stripped, so the row reads "fromclip".
    ed.FromClipboard(QStringLiteral("from") + QChar(1) + QStringLiteral("clip"), true);
    ASSERT_EQ(ed.WorkList.size(), 2u);
    EXPECT_EQ(ed.SelIndex, 2);
    EXPECT_EQ(ed.selected().Naiyou, QStringLiteral("fromclip"));
    // Empty clipboard text still adds a blank row at the end, numbered ": 2".
    ed.FromClipboard(QString(), false);
    EXPECT_TRUE(ed.selected().Naiyou.isEmpty());
    EXPECT_EQ(ed.selected().SetDate, QStringLiteral("Sch 2024/ 5/ 3: 2"));
}

// The first record has the mark ☆ and colour 3, but with its Kakutyou flags "0000" it does not
// colour the day: frontColor stays 0 and the mark is drawn.
TEST_F(EditorFixture, ThePreviewTakesADayColourOrDrawsMarks) {
    const std::array<int, 7> week = {1, 0, 0, 0, 0, 0, 2};
    ed.LoadDay(kMay3, kMay3, 6, 0, &personal());
    type(QStringLiteral("a"));
    ed.setMark(QStringLiteral("☆"));
    ed.setColor(3);
    PreviewPlan p = ed.preview(week);
    EXPECT_EQ(p.dayNumber, QStringLiteral("3"));
    EXPECT_EQ(p.frontColor, 0);
    EXPECT_FALSE(p.ownColor);
    ASSERT_EQ(p.marks.size(), 1u);
    EXPECT_EQ(p.marks[0].mark, QStringLiteral("☆"));
    EXPECT_EQ(p.marks[0].drop, 2 + 2); // first record, a weekly code
    ed.Add();
    type(QStringLiteral("b"));
    // A '1' in the first Kakutyou place makes the record's colour 5 the day's own colour, and this
    // record draws no mark.
    ed.selected().Kakutyou = QStringLiteral("1000");
    ed.setColor(5);
    p = ed.preview(week);
    EXPECT_TRUE(p.ownColor);
    EXPECT_EQ(p.frontColor, 5);
    EXPECT_EQ(p.marks.size(), 1u); // the coloured record draws no mark
}

// Only rows with content are written. The blank row added after 歯医者 does not reach the file.
TEST_F(EditorFixture, SavingWritesTheRecordsBytes) {
    ed.LoadDay(kMay3, kMay3, 0, 0, &personal());
    type(QStringLiteral("歯医者"));
    ed.setKikanItem(2);
    ed.Add(); // left empty: dropped
    ASSERT_EQ(ed.SaveKindList(), SaveOutcome::Saved);
    EXPECT_TRUE(env.box().shown.isEmpty());
    // The file is CRLF text with cp932 content: a header line, then the record's code, content,
    // end markers and field lines.
    const QByteArray expected = QByteArray("\"Ver2.15\"\r\n\r\n\r\n") + "\r\nSch 2024/ 5/ 3\r\n" +
                                test::cp932("歯医者") +
                                "\r\n##EndNaiyou##hisnon\r\n\r\n##EndMemo##hisnon\r\n" + "2\r\n1\r\n0\r\n" +
                                test::cp932("＿") + "\r\n0000\r\n\r\n\r\n";
    EXPECT_EQ(onDisk(), expected);
    EXPECT_EQ(ed.WorkList.size(), 1u); // the saved state, reloaded
}

// Blanking both date rows removes that kind's records for the day. The yearly record, under a
// different code, survives.
TEST_F(EditorFixture, AListOfEmptyRecordsDeletesTheKindOfTheDay) {
    add(personal(), QStringLiteral("Sch 2024/ 5/ 3"), QStringLiteral("a"));
    add(personal(), QStringLiteral("Sch 2024/ 5/ 3: 1"), QStringLiteral("b"));
    add(personal(), QStringLiteral("Sch 5/ 3"), QStringLiteral("yearly"));
    personal().SaveData();
    ed.LoadDay(kMay3, kMay3, 0, 0, &personal());
    type(QString());
    ed.SelectRow(2);
    type(QString());
    ASSERT_EQ(ed.SaveKindList(), SaveOutcome::Saved);
    EXPECT_EQ(personal().ColData.count(), 1);
    EXPECT_FALSE(onDisk().contains("Sch 2024/ 5/ 3"));
    EXPECT_TRUE(onDisk().contains("Sch 5/ 3"));
}

// A line that equals an end marker gets a trailing space when written, so reading stops only at
// the real marker.
TEST_F(EditorFixture, MarkerLinesTypedByTheUserCannotBreakTheFile) {
    ed.LoadDay(kMay3, kMay3, 0, 0, &personal());
    type(QStringLiteral("上\r\n##EndNaiyou##hisnon\r\n下"));
    ed.setMemo(QStringLiteral("##EndMemo##hisnon"));
    ed.Add();
    type(QStringLiteral("次"));
    ASSERT_EQ(ed.SaveKindList(), SaveOutcome::Saved);
    EXPECT_TRUE(onDisk().contains("\r\n##EndNaiyou##hisnon \r\n"));

    // A fresh DATACLASS reads the same file and gets exactly two records back, each with the added
    // space kept.
    DATACLASS again;
    again.SETUP(QStringLiteral("個人"), QStringLiteral("Schedule.his"), personal().FileLocate, 0,
                kTypeSchedules);
    ASSERT_EQ(again.LoadData(), 0);
    ASSERT_EQ(again.ColData.count(), 2);
    EXPECT_EQ(again.ColData.at(0)->Naiyou, QStringLiteral("上\r\n##EndNaiyou##hisnon \r\n下"));
    EXPECT_EQ(again.ColData.at(0)->Memo, QStringLiteral("##EndMemo##hisnon "));
    EXPECT_EQ(again.ColData.at(1)->Naiyou, QStringLiteral("次"));
    EXPECT_TRUE(env.box().shown.isEmpty()); // no broken-file question
}

// The other writer's file holds a different record for the same day, so the save asks first.
TEST_F(EditorFixture, AnotherWritersChangeAsksAndNoShowsTheirs) {
    ed.LoadDay(kMay3, kMay3, 0, 0, &personal());
    type(QStringLiteral("mine"));
    test::TestEnv* e = &env;
    writeByOther(QByteArray("\"Ver2.15\"\r\n\r\n\r\n") +
                 "\r\nSch 2024/ 5/ 3\r\ntheirs\r\n##EndNaiyou##hisnon\r\n"
                 "\r\n##EndMemo##hisnon\r\n1\r\n0\r\n0\r\nx\r\n\r\n\r\n\r\n");
    const QByteArray theirs = onDisk();
    // No keeps their version: KeptTheirs is returned, the editor reloads their record, and the
    // file is untouched.
    e->box().answerNext(MsgResult::No);
    EXPECT_EQ(ed.SaveKindList(), SaveOutcome::KeptTheirs);
    ASSERT_EQ(env.box().shown.size(), 1);
    EXPECT_EQ(
        env.box().shown[0].request.text,
        QStringLiteral(
            "あなたが書き換えている間に\r\n 0件： 2024年 5月 3日の予定の内容が書き換えられているようです。"
            "\r\nそれでも書き換えますか？"));
    EXPECT_EQ(ed.selected().Naiyou, QStringLiteral("theirs"));
    EXPECT_EQ(onDisk(), theirs);

    // Saving on now asks nothing: the editor started from their version.
    type(QStringLiteral("mine again"));
    // Having reloaded their version, the editor sees no foreign change, so this save asks nothing.
    EXPECT_EQ(ed.SaveKindList(), SaveOutcome::Saved);
    EXPECT_EQ(env.box().shown.size(), 1);
    EXPECT_TRUE(onDisk().contains("mine again"));
}

// Yes writes the editor's rows over the other writer's record for that day.
TEST_F(EditorFixture, YesWritesOverTheOtherWriter) {
    ed.LoadDay(kMay3, kMay3, 0, 0, &personal());
    type(QStringLiteral("mine"));
    writeByOther(QByteArray("\"Ver2.15\"\r\n\r\n\r\n") +
                 "\r\nSch 2024/ 5/ 3\r\ntheirs\r\n##EndNaiyou##hisnon\r\n"
                 "\r\n##EndMemo##hisnon\r\n1\r\n0\r\n0\r\nx\r\n\r\n\r\n\r\n");
    env.box().answerNext(MsgResult::Yes);
    EXPECT_EQ(ed.SaveKindList(), SaveOutcome::Saved);
    EXPECT_TRUE(onDisk().contains("mine"));
    EXPECT_FALSE(onDisk().contains("theirs"));
}

// The other writer changes only the memo line after ##EndNaiyou##hisnon, and the save goes ahead
// with no question.
TEST_F(EditorFixture, AChangeOfTheMemoAloneAsksNothing) {
    add(personal(), QStringLiteral("Sch 2024/ 5/ 3"), QStringLiteral("会議"));
    personal().SaveData();
    ed.LoadDay(kMay3, kMay3, 0, 0, &personal());
    type(QStringLiteral("会議 10時"));
    QByteArray other = onDisk();
    other.replace("##EndNaiyou##hisnon\r\n\r\n", "##EndNaiyou##hisnon\r\nnote\r\n");
    writeByOther(other);
    EXPECT_EQ(ed.SaveKindList(), SaveOutcome::Saved);
    EXPECT_TRUE(env.box().shown.isEmpty());
    EXPECT_TRUE(onDisk().contains(test::cp932("会議 10時")));
}

// With UseKokokara on, a May 3–5 range is stored as one record per day. The first gets ここから and
// the chosen period 8, the middle gets period 1, and the last gets ここまで and period 2.
TEST_F(EditorFixture, ARangeIsSpreadOverItsDaysAndReplacedWhenEditedAgain) {
    saveDataSetting(QStringLiteral("UseKokokara"), QStringLiteral("1"));
    add(personal(), QStringLiteral("Sch 2024/ 5/ 4"), QStringLiteral("ゴミ出し"));
    const QDate may5 = kMay3.addDays(2);
    ed.LoadDay(kMay3, may5, 0, 0, &personal());
    type(QStringLiteral("旅行"));
    ed.setKikanItem(8); // a week before
    ASSERT_EQ(ed.SaveKindList(), SaveOutcome::Saved);
    // The existing May 4 record stays first, ahead of the range's record.
    EXPECT_EQ(namesOn(kMay3), QStringList{QStringLiteral("旅行ここから/8")});
    EXPECT_EQ(namesOn(kMay3.addDays(1)),
              (QStringList{QStringLiteral("ゴミ出し/0"), QStringLiteral("旅行/1")}));
    EXPECT_EQ(namesOn(may5), QStringList{QStringLiteral("旅行ここまで/2")});
    // The editor shows the range's schedule again, without the words.
    ASSERT_EQ(ed.WorkList.size(), 1u);
    EXPECT_EQ(ed.selected().Naiyou, QStringLiteral("旅行"));

    // A second editor opened on the same range finds the one record. Saving replaces all three
    // days' records instead of adding new ones.
    ScheduleEditor again;
    again.LoadDay(kMay3, may5, 0, 0, &personal());
    ASSERT_EQ(again.WorkList.size(), 1u);
    again.setNaiyou(QStringLiteral("家族旅行"));
    ASSERT_EQ(again.SaveKindList(), SaveOutcome::Saved);
    EXPECT_EQ(namesOn(kMay3), QStringList{QStringLiteral("家族旅行ここから/8")});
    EXPECT_EQ(namesOn(kMay3.addDays(1)),
              (QStringList{QStringLiteral("ゴミ出し/0"), QStringLiteral("家族旅行/1")}));
    EXPECT_EQ(namesOn(may5), QStringList{QStringLiteral("家族旅行ここまで/2")});
    EXPECT_TRUE(env.box().shown.isEmpty());
}

// A ten-day range without the UseKokokara words gets period 7 on its last day and 1 on the days in
// between.
TEST_F(EditorFixture, ALongRangeAnnouncesItsEndAWeekBefore) {
    const QDate end = kMay3.addDays(9);
    ed.LoadDay(kMay3, end, 0, 0, &personal());
    type(QStringLiteral("展示会"));
    ASSERT_EQ(ed.SaveKindList(), SaveOutcome::Saved);
    EXPECT_EQ(namesOn(end), QStringList{QStringLiteral("展示会/7")});
    EXPECT_EQ(namesOn(kMay3.addDays(4)), QStringList{QStringLiteral("展示会/1")});
}

// May 4 already holds 100 records, so spreading the range over it would make 101.
TEST_F(EditorFixture, ARangeThatWouldOverfillADayChangesNothing) {
    const QDate may4 = kMay3.addDays(1);
    for (int i = 0; i < 100; ++i)
        add(personal(),
            QStringLiteral("Sch 2024/ 5/ 4") + (i ? QStringLiteral(": ") + QString::number(i) : QString()),
            QStringLiteral("r") + QString::number(i));
    personal().SaveData();
    const QByteArray before = onDisk();
    ed.LoadDay(kMay3, kMay3.addDays(2), 0, 0, &personal());
    type(QStringLiteral("旅行"));
    // The whole save is refused: neither memory nor disk changes, and the typed text stays for the
    // user.
    EXPECT_EQ(ed.SaveKindList(), SaveOutcome::DayOverflow);
    EXPECT_EQ(env.box().texts().last(), QStringLiteral("ある一日の予定の数が100を超えるので書き込めません "));
    EXPECT_EQ(personal().GetYotei(may4).count(), 100);
    EXPECT_TRUE(personal().GetYotei(kMay3).isEmpty());
    EXPECT_EQ(onDisk(), before);
    EXPECT_EQ(ed.selected().Naiyou, QStringLiteral("旅行")); // kept for the user
}

// The first rename fails with EACCES, and the save reports WriteFailed after one message.
TEST_F(EditorFixture, AFailedWriteKeepsWhatWasTypedAndASecondTryWrites) {
    ed.LoadDay(kMay3, kMay3, 0, 0, &personal());
    type(QStringLiteral("大事な予定"));
    const QByteArray before = onDisk();
    {
        platform::ScopedFileFaults faults;
        // Faults last only while the ScopedFileFaults in this block lives, so the retry below runs
        // without them.
        platform::FileFaults::failAt(platform::FileOp::Rename, 1, EACCES);
        EXPECT_EQ(ed.SaveKindList(), SaveOutcome::WriteFailed);
    }
    EXPECT_EQ(env.box().shown.size(), 1); // the user is told
    EXPECT_EQ(onDisk(), before);
    EXPECT_EQ(ed.selected().Naiyou, QStringLiteral("大事な予定"));
    // The retry writes and asks nothing about a change by others, since the failed attempt changed
    // nothing on disk.
    EXPECT_EQ(ed.SaveKindList(), SaveOutcome::Saved);
    EXPECT_EQ(env.box().shown.size(), 1); // no question about a change by others
    EXPECT_TRUE(onDisk().contains(test::cp932("大事な予定")));
}

// Editing the national holiday file is refused with a message.
TEST_F(EditorFixture, NationalHolidayDataIsNeverChanged) {
    ed.LoadDay(kMay3, kMay3, 0, 0, &holidayFile());
    type(QStringLiteral("x"));
    EXPECT_EQ(ed.SaveKindList(), SaveOutcome::Refused);
    EXPECT_EQ(env.box().texts().last(), QStringLiteral("国民の休日のデータは変更できません"));
    // The typed x is cleared and the holiday file keeps no records.
    EXPECT_TRUE(ed.selected().Naiyou.isEmpty());
    EXPECT_TRUE(holidayFile().ColData.isEmpty());
}

} // namespace
} // namespace rupa
