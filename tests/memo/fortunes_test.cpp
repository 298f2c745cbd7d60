/*
 * Checks the fortune tables: how parseFortunes turns CSV text into rows with picture numbers, how
 * LoadFortunes picks a month file by the user's birthday or by the ini file, and that it keeps the
 * old table when the file cannot be opened. It also checks that the twelve shipped tables are well
 * formed. FortunePictures gives each overall luck value a first picture number and a count of
 * pictures, and the rows of one luck value take those pictures in turn. MemoFixture supplies the
 * program folder, message box and schedule set that the loading tests use.
 */
#include "memo/fortunes.h"

#include "app/globals.h"
#include "app/ini_file.h"
#include "app/text_file.h"
#include "memo_fixture.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

namespace rupa {
namespace {

using test::MemoFixture;

// Prepends the header line that parseFortunes skips, and ends every row with CR LF as the shipped
// files do.
QString table(const QStringList& rows) {
    return QStringLiteral("\"番号\",\"全体運\",\"仕事運\",\"恋愛運\",\"メッセージ\"\r\n") +
           rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

TEST(FortuneTable, RecordsFieldsAndPictureNumbers) {
    FortunePictures p;
    p.firstNumber = {0, 15, 13, 10, 6, 1};
    p.numOfGazou = {0, 1, 2, 3, 4, 5};
    // Eight lines follow the header; the empty one is dropped, which leaves seven rows. Traced:
    // luck 5 has first picture 1 and five pictures, so its rows get 1 and 2, then 3 and 4 for rows
    // 6 and 7. Luck 1 has a single picture, 15, so both its rows get 15. Luck 9 gets 0.
    const auto rows =
        parseFortunes(table({QStringLiteral("1,5,4,3,\"良い週、楽しい週\""),
                             QStringLiteral("2, 5 ,0,5, 引用符なし "), QStringLiteral("3,1,1,1,\"低調\""),
                             QStringLiteral("4,9,2,2,\"範囲外\""), QStringLiteral("5,1,1,1,\"また低調\""),
                             QStringLiteral("6,5,x"), QString(), QStringLiteral("7,5,1,1,\"三度目\"")}),
                      p);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].Message, QStringLiteral("良い週、楽しい週"));
    EXPECT_EQ(rows[0].WorkLuck, 4);
    EXPECT_EQ(rows[0].LoveLuck, 3);
    // Blanks around an unquoted field are trimmed, and a number padded with blanks (" 5 ") still
    // reads.
    EXPECT_EQ(rows[1].Message, QStringLiteral("引用符なし"));
    EXPECT_EQ(rows[1].LoveLuck, 5);
    // Pictures of a luck value take their turns; rows outside 1-5 get none and take no turn.
    const std::vector<int> pictures{1, 2, 15, 0, 15, 3, 4};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].ImageNumber, pictures[i]) << i;
    // A short record leaves what it lacks at 0 or empty.
    EXPECT_EQ(rows[5].WorkLuck, 0);
    EXPECT_TRUE(rows[5].Message.isEmpty());
}

using LoadFortunesTest = MemoFixture;

TEST_F(LoadFortunesTest, BirthMonthChoosesTheFile) {
    env.writeFile(QStringLiteral("grp/fortunes/01.csv"),
                  encodeCp932(table({QStringLiteral("1,3,3,3,\"一月\"")})));
    env.writeFile(
        QStringLiteral("grp/fortunes/07.csv"),
        encodeCp932(table({QStringLiteral("1,4,3,3,\"七月\""), QStringLiteral("2,4,3,3,\"七月二\"")})));
    // No birthday is on record, so the table of month 01 is loaded.
    ASSERT_TRUE(LoadFortunes());
    ASSERT_EQ(gFortunes.size(), 1u);
    EXPECT_EQ(gFortunes[0].Message, QStringLiteral("一月"));

    // A birthday record on 7/14 with this Syubetu makes fortuneNumber answer 7, so the next load
    // reads 07.csv in place of 01.csv.
    schedule(personal(), QStringLiteral("Sch 7/ 14"), QStringLiteral("誕生日"), 8).get()->Syubetu =
        QStringLiteral("IC0");
    EXPECT_EQ(fortuneNumber(), 7);
    ASSERT_TRUE(LoadFortunes());
    ASSERT_EQ(gFortunes.size(), 2u);
    EXPECT_EQ(gFortunes[1].Message, QStringLiteral("七月二"));
    EXPECT_EQ(gFortunes[1].ImageNumber, 7); // the second row of luck 4: pictures 6-9
}

TEST_F(LoadFortunesTest, IniFileNamesTheTableAndItsPictures) {
    // The ini file can replace the month file with a path written with a backslash and relative to
    // the program folder. It can also move the first picture of a luck value: the only row has
    // luck 3, so it takes 40.
    writeIni(gAllDataIni, QStringLiteral("UranaiData"), QStringLiteral("Filename:01"),
             QStringLiteral("grp\\own.csv"));
    writeIni(gAllDataIni, QStringLiteral("UranaiTaiou\\UnseiValue3"), QStringLiteral("FirstNumber"),
             QStringLiteral("40"));
    env.writeFile(QStringLiteral("grp/own.csv"), encodeCp932(table({QStringLiteral("1,3,3,3,\"独自\"")})));
    ASSERT_TRUE(LoadFortunes());
    ASSERT_EQ(gFortunes.size(), 1u);
    EXPECT_EQ(gFortunes[0].ImageNumber, 40);
}

TEST_F(LoadFortunesTest, MissingFileIsReportedAndTheTableKept) {
    gFortunes = {{2, 2, 2, QStringLiteral("前の表"), 13}};
    // A failed load returns false and shows one error that names the full path it tried.
    EXPECT_FALSE(LoadFortunes());
    EXPECT_EQ(env.box().texts(),
              QStringList{QStringLiteral("エラー\r\n占いデータファイル\r\n") + env.programFolder() +
                          QStringLiteral("grp/fortunes/01.csv\r\nが開けません")});
    // The table loaded before the failed load is left as it was.
    ASSERT_EQ(gFortunes.size(), 1u);
    EXPECT_EQ(gFortunes[0].Message, QStringLiteral("前の表"));
}

// The twelve tables the program folder ships: each at least a year of weeks,
// values in range and no message twice in a table.
TEST(ShippedFortunes, TwelveFullTables) {
    const QString folder = QStringLiteral(RUPA_FORTUNES_FOLDER);
    FortunePictures p;
    p.firstNumber = {0, 15, 13, 10, 6, 1};
    p.numOfGazou = {0, 1, 2, 3, 4, 5};
    for (int month = 1; month <= 12; ++month) {
        const QString path = folder + QStringLiteral("/%1.csv").arg(month, 2, 10, QLatin1Char('0'));
        SCOPED_TRACE(path.toStdString());
        const TextReadResult file = readTextFile(path);
        ASSERT_TRUE(file.ok());
        // The file must decode with no invalid bytes, and every LF must belong to a CR LF pair.
        EXPECT_FALSE(file.invalidBytes);
        EXPECT_EQ(file.text.count(QStringLiteral("\r\n")), file.text.count(QLatin1Char('\n')))
            << "CR LF only";
        const auto rows = parseFortunes(file.text, p);
        // The memo picks one row per week, so each table needs at least 52 rows, one for each week
        // of a year.
        EXPECT_GE(rows.size(), 52u);
        QSet<QString> messages;
        for (const FortuneRow& r : rows) {
            EXPECT_TRUE(r.OverallLuck >= 1 && r.OverallLuck <= 5);
            EXPECT_TRUE(r.WorkLuck >= 0 && r.WorkLuck <= 5);
            EXPECT_TRUE(r.LoveLuck >= 0 && r.LoveLuck <= 5);
            EXPECT_GE(r.Message.size(), 10);
            messages.insert(r.Message);
        }
        // Equal sizes mean that no message repeats within the month.
        EXPECT_EQ(messages.size(), qsizetype(rows.size()));
    }
}

} // namespace
} // namespace rupa
