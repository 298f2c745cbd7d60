/*
 * Tests the errand data layer below the windows: how errand attributes are packed into and read
 * back from fixed-width text, random background colours, reading and writing the attribute file,
 * the editor model's list and write checks, the deletion log, turning text into an errand, the
 * colour settings keys, and the rule for dropping a sticky note onto the memo. Each fixture test
 * starts from ErrandFixture, which points the global errand list at a personal and a shared file
 * in the user folder "u". Helpers such as saveErrands and setIni fill that state before each call.
 */
#include "errands/errand_editor.h"

#include "app/text_file.h"
#include "errand_fixture.h"
#include "platform/file_io.h"

#include <QDir>
#include <QFile>
#include <QRect>
#include <cerrno>

namespace rupa {
namespace {

using test::ErrandFixture;

// Holds the three 8-bit channels pulled out of a packed colour.
struct Rgb3 {
    int r, g, b;
};
// The lowest byte is r, then g, then b; for example 0x123456 gives r 0x56, g 0x34, b 0x12.
Rgb3 channels(qint32 c) {
    return {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
}

// The attribute text is a fixed-width record that other machines read column by column.
TEST(ErrandAttributes, PostedErrandPacksIntoFixedWidthColumns) {
    YoukenAttr a;
    a.Left = 300;
    a.Top = 450;
    a.ForeColor = 0;
    a.BackColor = 0x0FFFFF;
    a.Posted = 1;
    a.Icon = 3;
    a.Hash = QStringLiteral("abcdefghij");
    // The expected record reads as six-hex-digit columns: Left 300 is 00012C, Top 450 is 0001C2,
    // ForeColor 000000, BackColor 0FFFFF, Posted 000001 and Icon 000003. Then come 13 blanks, the
    // fixed text 0:00:00 and the ten-character hash.
    EXPECT_EQ(MakeKakutyou(a), QStringLiteral("00012C0001C20000000FFFFF000001000003") +
                                   QString(13, QLatin1Char(' ')) + QStringLiteral("0:00:00abcdefghij"));
}

// Random colours: the base by brilliance and a random split of the rest.
TEST_F(ErrandFixture, RandomColoursFollowTheirBrilliance) {
    // Both keys must be True for ApplyYoukenColors to take the random path (option 1 in
    // ColourSettingsOptionsAndTheirKeys).
    setIni("UseOriginSetting", "True");
    setIni("RondomColor", "True");
    struct Case {
        const char* brilliance;
        int low, high;       // every channel
        int sumLow, sumHigh; // the three channels together
    };
    // For brilliance 192 every channel sits in 170..255 and the three together in 510..765. At 100
    // the floor is 85. At 50 the sum stays near 150. 255 and the out-of-range 300 both give pure
    // white.
    const Case cases[] = {
        {"192", 170, 255, 3 * 170, 765}, // base 170 plus a split of 255
        {"100", 85, 255, 3 * 85, 3 * 85 + 257},
        {"50", 0, 150, 148, 152}, // about 150 in all
        {"255", 255, 255, 765, 765},
        {"300", 255, 255, 765, 765},
    };
    for (const Case& c : cases) {
        setIni("RondomBackBrilliance", c.brilliance);
        // Forty draws per brilliance, so a bound that holds only by chance is likely to fail here.
        for (int i = 0; i < 40; ++i) {
            OneData r;
            ApplyYoukenColors(r);
            // The colour comes back through the packed attribute text, so this also checks that
            // ApplyYoukenColors writes a record ParseKakutyou can read.
            const Rgb3 ch = channels(ParseKakutyou(r.Kakutyou).BackColor);
            for (int v : {ch.r, ch.g, ch.b}) {
                EXPECT_GE(v, c.low) << c.brilliance;
                EXPECT_LE(v, c.high) << c.brilliance;
            }
            const int sum = ch.r + ch.g + ch.b;
            EXPECT_GE(sum, c.sumLow) << c.brilliance;
            EXPECT_LE(sum, c.sumHigh) << c.brilliance;
        }
    }
}

// Damaged attribute files: lines without an errand, repeated lines (the last
// wins), a line far too long and binary bytes; 500 errands read as fast as a few.
TEST_F(ErrandFixture, AttributeFileSurvivesBadLines) {
    QStringList many;
    for (int i = 0; i < 500; ++i)
        many << QStringLiteral("用件%1").arg(i);
    // saveErrands gives each errand its own Mark, which the attribute lines below use as their
    // hash.
    saveErrands(personal(), many);
    const QString first = personal().ColData.at(0)->Mark;
    const QString last = personal().ColData.at(499)->Mark;
    YoukenAttr a;
    a.Hash = first;
    a.Left = 100;
    const QString early = MakeKakutyou(a);
    a.Left = 200;
    a.Posted = 1;
    const QString later = MakeKakutyou(a);
    YoukenAttr b;
    b.Hash = last;
    b.BackColor = 0x123456;
    // The lines, in order: one whose hash matches no errand, two lines for the first errand, a
    // 70000-character line, and one for the last errand.
    QByteArray bytes = joinLinesCrLf({QStringLiteral("000000000000000000000000000000000000") +
                                          QString(20, QLatin1Char(' ')) + QStringLiteral("zzzzzzzzzz"),
                                      early, later, QString(70000, QLatin1Char('7')), MakeKakutyou(b)});
    // The explicit length keeps the embedded zero byte, which a C-string constructor would stop
    // at.
    bytes += QByteArray("\x81\x00\xff\xfe\x80garbage\r\n", 15);
    env.writeFile(QStringLiteral("u/Personal.prp"), bytes);

    DATACLASS again;
    again.SETUP(personal().SymbolName, personal().Filename, personal().FileLocate, 0, kTypeErrands);
    // LoadData must still return 0 and keep all 500 errands despite the bad lines.
    ASSERT_EQ(again.LoadData(), 0);
    ASSERT_EQ(again.ColData.count(), 500);
    const YoukenAttr got = ParseKakutyou(again.ColData.at(0)->Kakutyou);
    // Left 200 and Posted 1 come from the later of the two lines for the first errand, so the last
    // line read for a hash is the one kept.
    EXPECT_EQ(got.Left, 200);
    EXPECT_EQ(got.Posted, 1);
    EXPECT_EQ(ParseKakutyou(again.ColData.at(499)->Kakutyou).BackColor, 0x123456);
    // An errand without a line keeps fresh colours, not posted, with its hash.
    const YoukenAttr plain = ParseKakutyou(again.ColData.at(7)->Kakutyou);
    // Errand 7 has no line in the file, so its attributes are rebuilt from defaults rather than
    // left empty.
    EXPECT_EQ(plain.Posted, 0);
    EXPECT_EQ(plain.Hash, again.ColData.at(7)->Mark);
}

// The attribute file is replaced whole: a failed write keeps the old file.
TEST_F(ErrandFixture, AttributeWriteFailureKeepsTheOldFile) {
    saveErrands(personal(), {QStringLiteral("牛乳を買う")});
    const QByteArray before = env.readFile(QStringLiteral("u/Personal.prp"));
    ASSERT_FALSE(before.isEmpty());
    YoukenAttr a = ParseKakutyou(personal().ColData.at(0)->Kakutyou);
    a.Posted = 1;
    personal().ColData.at(0)->Kakutyou = MakeKakutyou(a);
    // Failing the first Write, Fsync or Rename with ENOSPC covers each step of replacing the file.
    // In all three cases the bytes on disk must equal those saved before.
    for (platform::FileOp op : {platform::FileOp::Write, platform::FileOp::Fsync, platform::FileOp::Rename}) {
        platform::ScopedFileFaults faults;
        platform::FileFaults::failAt(op, 1, ENOSPC);
        EXPECT_FALSE(WriteYoukenAttr(personal().Filename, personal().ColData));
        EXPECT_EQ(env.readFile(QStringLiteral("u/Personal.prp")), before);
    }
    // One error message per failed step, three in all.
    EXPECT_EQ(env.box().texts().count(QStringLiteral("用件の属性データが書き込めません")), 3);
    // With the faults gone the same write succeeds, which proves the Posted change was only held
    // back by the faults.
    EXPECT_TRUE(WriteYoukenAttr(personal().Filename, personal().ColData));
    EXPECT_NE(env.readFile(QStringLiteral("u/Personal.prp")), before);
}

// Traces the list: B, then insertAt(0) with A gives A B, then insertAt(count) with C gives A B C
// with the new row selected. moveUp gives A C B with selection 1. Removing row 2 leaves A C with
// selection 1, and insertAt(1) gives A, blank, C.
TEST_F(ErrandFixture, EditorListInsertsDeletesAndMoves) {
    ErrandEditorModel m;
    m.load(&personal());
    // load of an empty file still yields one blank errand with a ten-character hash, and an empty
    // snapshot.
    ASSERT_EQ(m.count(), 1) << "an empty file gives one blank errand";
    EXPECT_TRUE(m.YoukenSnapshot.isEmpty());
    EXPECT_TRUE(m.YoukenList[0].Naiyou.isEmpty());
    EXPECT_EQ(m.YoukenList[0].Hash.size(), 10);
    m.SelYouken = 0;
    m.removeSelected();
    EXPECT_EQ(m.count(), 1) << "deleting the only errand leaves a blank one";
    EXPECT_EQ(m.SelYouken, 0);

    m.YoukenList[0].Naiyou = QStringLiteral("B");
    m.insertAt(0);
    m.YoukenList[0].Naiyou = QStringLiteral("A");
    m.insertAt(m.count());
    m.YoukenList[2].Naiyou = QStringLiteral("C");
    EXPECT_EQ(m.SelYouken, 2);
    EXPECT_FALSE(m.moveDown()) << "the last one stays";
    EXPECT_TRUE(m.moveUp());
    EXPECT_EQ(m.SelYouken, 1);
    auto names = [&] {
        QStringList out;
        for (const YoukenAttr& a : m.YoukenList)
            out << a.Naiyou;
        return out;
    };
    EXPECT_EQ(names(), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));
    m.SelYouken = 0;
    EXPECT_FALSE(m.moveUp());
    m.SelYouken = 2;
    m.removeSelected();
    EXPECT_EQ(m.SelYouken, 1) << "the selection goes to the new last errand";
    m.insertAt(1);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("A"), QString(), QStringLiteral("C")}));

    // New errands take the file's default icon.
    WriteIniValue(QStringLiteral("DefaultIconNum"), QStringLiteral("File:Personal.you:Type:00"),
                  QStringLiteral("7"));
    m.load(&personal());
    // After the DefaultIconNum key is set, load must be called again before the model uses the new
    // icon; an inserted errand then gets Icon 7.
    EXPECT_EQ(m.NewYoukenIcon, 1007);
    m.insertAt(0);
    EXPECT_EQ(m.YoukenList[0].Icon, 7);
}

TEST_F(ErrandFixture, WriteDropsEmptyErrandsAndChecksForOthersChanges) {
    ErrandEditorModel m;
    m.load(&personal());
    m.YoukenList[0].Naiyou = QStringLiteral("一行目\r\n二行目");
    // An errand left with empty text is dropped on write, so only two of the three reach the file
    // and the snapshot.
    m.insertAt(1); // stays empty
    m.insertAt(2);
    // A 64K-character text checks that long contents survive the write and reload whole.
    m.YoukenList[2].Naiyou = QString(64 * 1024, QChar(0x3042));
    m.YoukenList[2].Icon = 5;
    int asked = 0;
    auto ask = [&] {
        ++asked;
        return false;
    };
    // The file has not changed since load, so write must not call ask.
    ASSERT_EQ(m.write(ask), ErrandEditorModel::WriteResult::Written);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(m.YoukenSnapshot.size(), 2);

    DATACLASS disk;
    disk.SETUP(personal().SymbolName, personal().Filename, personal().FileLocate, 0, kTypeErrands);
    ASSERT_EQ(disk.LoadData(), 0);
    ASSERT_EQ(texts(disk),
              (QStringList{QStringLiteral("一行目\r\n二行目"), QString(64 * 1024, QChar(0x3042))}));
    EXPECT_EQ(disk.ColData.at(1)->Icon, 5);
    // The errand written second on disk keeps the Mark of list row 2, because the empty row 1 was
    // skipped.
    EXPECT_EQ(disk.ColData.at(1)->Mark, m.YoukenList[2].Hash);

    // A second write of the same list asks nothing.
    EXPECT_EQ(m.write(ask), ErrandEditorModel::WriteResult::Written);
    EXPECT_EQ(asked, 0);

    // Someone else adds an errand: the write asks; No leaves their file alone.
    saveErrands(disk, {QStringLiteral("他の人の用件")});
    const QByteArray theirs = env.readFile(QStringLiteral("u/Personal.you"));
    m.YoukenList[0].Naiyou = QStringLiteral("私の変更");
    // The file differs from the snapshot, so write calls ask. A false answer returns Declined and
    // leaves the other writer's bytes untouched.
    EXPECT_EQ(m.write(ask), ErrandEditorModel::WriteResult::Declined);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(env.readFile(QStringLiteral("u/Personal.you")), theirs);
    // A true answer writes the model's list over theirs, so personal() ends with our two errands
    // only.
    EXPECT_EQ(m.write([] { return true; }), ErrandEditorModel::WriteResult::Written);
    EXPECT_EQ(texts(personal()).first(), QStringLiteral("私の変更"));
    EXPECT_EQ(personal().ColData.count(), 2);
}

TEST(ErrandLog, EntryNamesTheTimeAndTheText) {
    // The hour is shown in 12-hour form with am or pm: 15:04:05 becomes pm 3時 4分 5秒. The header
    // and the text each end in CRLF.
    EXPECT_EQ(errandLogEntry(QDateTime(QDate(2026, 12, 12), QTime(15, 4, 5)), QStringLiteral("牛乳\r\n卵")),
              QStringLiteral("****2026年 12月 12日 (土) pm 3時 4分 5秒削除  ****\r\n牛乳\r\n卵\r\n"));
    // Half past midnight shows as am 12時, not 0時.
    EXPECT_EQ(errandLogEntry(QDateTime(QDate(2027, 1, 3), QTime(0, 30, 0)), QStringLiteral("x")),
              QStringLiteral("****2027年 1月 3日 (日) am 12時 30分 0秒削除  ****\r\nx\r\n"));
}

TEST_F(ErrandFixture, LogAppendsInCp932AndReportsAFailure) {
    const QString folder = env.programFolder() + QStringLiteral("u/");
    const QDateTime when(QDate(2026, 12, 12), QTime(9, 0, 0));
    ASSERT_TRUE(appendErrandLog(folder, QStringLiteral("一つ目"), when));
    ASSERT_TRUE(appendErrandLog(folder, QStringLiteral("二つ目"), when));
    // The second entry is appended after the first, and both are stored in CP932.
    EXPECT_EQ(env.readFile(QStringLiteral("u/LogYouke.txt")),
              encodeCp932(errandLogEntry(when, QStringLiteral("一つ目")) +
                          errandLogEntry(when, QStringLiteral("二つ目"))));
    QString message;
    // A folder that does not exist makes appendErrandLog return false and fill the optional
    // message.
    EXPECT_FALSE(appendErrandLog(env.programFolder() + QStringLiteral("missing/"), QStringLiteral("x"), when,
                                 &message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("エラー2\r\n"))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\r\nログを書き込めませんでした。")));

    // The fixture's default log mode is 2. setErrandLogMode both changes it and saves it under
    // YoukenLog.
    EXPECT_EQ(errandLogMode(), 2);
    setErrandLogMode(0);
    EXPECT_EQ(errandLogMode(), 0);
    EXPECT_EQ(dataSetting(QStringLiteral("YoukenLog")), QStringLiteral("0"));
}

TEST_F(ErrandFixture, ErrandFromTextGoesToTheEndOfTheFirstFileAndIsSaved) {
    saveErrands(personal(), {QStringLiteral("前からの用件")});
    WriteIniValue(QStringLiteral("DefaultIconNum"), QStringLiteral("File:Personal.you:Type:00"),
                  QStringLiteral("4"));
    // MakeYoukenFromText appends to the first errand file and saves it at once, taking that file's
    // default icon, 4 here.
    const RecordPtr r = MakeYoukenFromText(QStringLiteral("貼り付けた\r\n用件"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Icon, 4);
    EXPECT_EQ(r->Container, &personal());
    DATACLASS disk;
    disk.SETUP(personal().SymbolName, personal().Filename, personal().FileLocate, 0, kTypeErrands);
    ASSERT_EQ(disk.LoadData(), 0);
    EXPECT_EQ(texts(disk),
              (QStringList{QStringLiteral("前からの用件"), QStringLiteral("貼り付けた\r\n用件")}));
    // The Mark returned in memory matches the one written for the second errand on disk.
    EXPECT_EQ(disk.ColData.at(1)->Mark, r->Mark);
}

TEST_F(ErrandFixture, ColourSettingsOptionsAndTheirKeys) {
    ErrandColorSettings s = readErrandColorSettings();
    // Defaults when no key is set: option 2, fore colour 0, back colour 0xFFFFF (1048575),
    // brilliances 192 and 64.
    EXPECT_EQ(s.option, 2);
    EXPECT_EQ(s.fore, 0);
    EXPECT_EQ(s.back, 0xFFFFF);
    EXPECT_EQ(s.foreBrilliance, 192);
    EXPECT_EQ(s.backBrilliance, 64);
    // OK without a change still writes every key, numbers with their leading blank.
    writeErrandColorSettings(s);
    auto ini = [](const char* key) {
        return ReadWinIniValue(gIniPath, QStringLiteral("ExpYouken"), QString::fromLatin1(key),
                               QStringLiteral("?"));
    };
    QFile file(gIniPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Each number is written after "= " with a space, and every key is written even when nothing
    // changed.
    for (const char* line : {"ForeColor= 0\r\n", "BackColor= 1048575\r\n", "RondomForeBrilliance= 192\r\n",
                             "RondomBackBrilliance= 64\r\n"})
        EXPECT_TRUE(bytes.contains(line)) << line << "\n" << bytes.toStdString();
    EXPECT_EQ(ini("UseOriginSetting"), QStringLiteral("False"));

    struct Case {
        const char* origin;
        const char* random;
        int option;
    };
    // Only exactly True for UseOriginSetting chooses options 0 or 1, so "yes" gives 2. Then
    // anything other than exactly False for RondomColor gives 1, so "maybe" gives 1.
    for (const Case c : {Case{"True", "False", 0}, Case{"True", "True", 1}, Case{"True", "maybe", 1},
                         Case{"False", "True", 2}, Case{"yes", "False", 2}}) {
        setIni("UseOriginSetting", c.origin);
        setIni("RondomColor", c.random);
        EXPECT_EQ(readErrandColorSettings().option, c.option) << c.origin << " " << c.random;
    }
    s.option = 1;
    writeErrandColorSettings(s);
    EXPECT_EQ(ini("UseOriginSetting"), QStringLiteral("True"));
    EXPECT_EQ(ini("RondomColor"), QStringLiteral("True"));
    s.option = 2;
    writeErrandColorSettings(s);
    EXPECT_EQ(ini("UseOriginSetting"), QStringLiteral("False"));
    // Option 2 sets UseOriginSetting to False and leaves RondomColor as option 1 left it.
    EXPECT_EQ(ini("RondomColor"), QStringLiteral("True")) << "the memo's colours keep the random key";
}

TEST(StickyNoteDrop, OnlyStrictlyInsideTheMemoReturnsTheNote) {
    // The right edge is x 4500 and the bottom y 9000. Points on the left or top edge, at 4500 or
    // 9000, or outside all give false; only 1501..4499 by 3001..8999 gives true.
    const QRect memo(1500, 3000, 3000, 6000); // left, top, width, height in twips
    struct Case {
        QPoint at;
        bool back;
    };
    for (const Case c : {Case{{1501, 3001}, true}, Case{{4499, 8999}, true}, Case{{1500, 4000}, false},
                         Case{{2000, 3000}, false}, Case{{4500, 4000}, false}, Case{{2000, 9000}, false},
                         Case{{100, 100}, false}})
        EXPECT_EQ(dropReturnsToMemo(memo, c.at), c.back) << c.at.x() << "," << c.at.y();
}

} // namespace
} // namespace rupa
