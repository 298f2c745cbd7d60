/*
 * Tests for errand attributes. MakeKakutyou packs a YoukenAttr into a fixed text of
 * kKakutyouLength (66) characters: six six-character columns for Left, Top, ForeColor, BackColor,
 * Posted and Icon, a 20-character right-justified date, then a 10-character hash. ParseKakutyou
 * reads that text back. ApplyYoukenColors sets a record's colours and hash from the current user's
 * settings. A kTypeErrands data file saves these attributes to a per-user .prp file next to the
 * user's folder and merges them back on load.
 */
#include "data/youken_attr.h"

#include "app/globals.h"
#include "app/ini_file.h"
#include "app/settings_store.h"
#include "data/data_file.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace rupa {
namespace {

TEST(YoukenAttr, TextRoundTrip) {
    YoukenAttr a;
    // Left and Top go out as six hex digits: 0x1234 gives "001234", and 15 * 300 = 4500 = 0x1194
    // gives "001194".
    a.Left = 0x1234;
    a.Top = 15 * 300;
    a.ForeColor = -1; // cut to its low 24 bits
    a.BackColor = 0x0FFFFF;
    a.Posted = 1;
    a.Icon = 12;
    a.AttrDate = QDateTime(QDate(2026, 12, 24), QTime(9, 5, 7));
    a.Hash = QStringLiteral("abcdefghij");
    const QString text = MakeKakutyou(a);
    // The 36 column characters come first, then the date right-justified to 20 with no leading
    // zero on the hour, then the ten-character hash.
    EXPECT_EQ(text, QStringLiteral("001234001194FFFFFF0FFFFF000001000012  2026/12/24 9:05:07abcdefghij"));
    ASSERT_EQ(text.size(), kKakutyouLength);
    const YoukenAttr b = ParseKakutyou(text);
    EXPECT_EQ(b.Left, a.Left);
    EXPECT_EQ(b.Top, a.Top);
    EXPECT_EQ(b.ForeColor, 0xFFFFFF);
    EXPECT_EQ(b.BackColor, a.BackColor);
    EXPECT_EQ(b.Posted, 1);
    EXPECT_EQ(b.AttrDate, a.AttrDate);
    EXPECT_EQ(b.Hash, a.Hash);

    YoukenAttr never;
    never.Hash = QStringLiteral("1234567890");
    // With no date set, the date column holds a right-justified "0:00:00", which ParseKakutyou
    // reads back as an empty QDateTime (see the last date case below).
    EXPECT_EQ(MakeKakutyou(never).mid(36, 20), QStringLiteral("             0:00:00"));
    // A text far shorter than the layout gives zero and empty fields rather than failing.
    const YoukenAttr junk = ParseKakutyou(QStringLiteral("zz"));
    EXPECT_EQ(junk.Left, 0);
    EXPECT_TRUE(junk.Hash.isEmpty());
}

// The date column as this program writes it and as older files or hands left it.
TEST(YoukenAttr, DateColumnReadsEveryKnownForm) {
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2026/12/24 9:05:07", QDateTime(QDate(2026, 12, 24), QTime(9, 5, 7))},
        {"2026/12/24 19:05:07", QDateTime(QDate(2026, 12, 24), QTime(19, 5, 7))},
        {"2026/12/24", QDateTime(QDate(2026, 12, 24), QTime(0, 0))},
        {"2026/1/5 9:05:07", QDateTime(QDate(2026, 1, 5), QTime(9, 5, 7))},
        {"2026/02/30 9:00:00", QDateTime()},
        {"2026/12/24 25:00:00", QDateTime()},
        {"2026/12/24 9:5:07x", QDateTime()},
        {"0:00:00", QDateTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Wraps each date in a full 66-character text: zeros and white colours for the columns,
        // the date padded to 20, and a dummy hash. A date alone reads as midnight and one-digit
        // months and days are accepted, while an impossible day, hour 25 or a malformed time gives
        // an empty QDateTime.
        const QString text = QStringLiteral("000000000000000000FFFFFF000000000000") +
                             QString::fromLatin1(c.text).rightJustified(20, QLatin1Char(' ')) +
                             QStringLiteral("abcdefghij");
        EXPECT_EQ(ParseKakutyou(text).AttrDate, c.expected);
    }
}

// A note dragged past the left or top edge of the screen keeps its place
// through the text (and the colour rule, which rewrites the text); places from
// 0 up are written as they always were.
TEST(YoukenAttr, PlacesLeftOfAndAboveTheOriginRoundTrip) {
    test::TestEnv env;
    struct Case {
        qint32 left, top;
        const char* written; // the first twelve characters
        qint32 readLeft, readTop;
    };
    // Places use 24-bit two's complement: -150 writes as FFFF6A and reads back as -150, and the
    // last row shows both ends of the range, -0x800000 and 0x7FFFFF.
    const Case cases[] = {
        {-150, -15, "FFFF6AFFFFF1", -150, -15},
        {-1, 0, "FFFFFF000000", -1, 0},
        {0, 4500, "000000001194", 0, 4500},
        {0x7FFFFF, -0x800000, "7FFFFF800000", 0x7FFFFF, -0x800000},
        {-0x900000, 0x900000, "8000007FFFFF", -0x800000, 0x7FFFFF}, // past the range: the nearest end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        YoukenAttr a;
        a.Left = c.left;
        a.Top = c.top;
        OneData r;
        r.Kakutyou = MakeKakutyou(a);
        EXPECT_EQ(r.Kakutyou.left(12), QString::fromLatin1(c.written));
        // The second pass parses text that ApplyYoukenColors has already rewritten once.
        for (int pass = 0; pass < 2; ++pass) {
            const YoukenAttr b = ParseKakutyou(r.Kakutyou);
            EXPECT_EQ(b.Left, c.readLeft);
            EXPECT_EQ(b.Top, c.readTop);
            ApplyYoukenColors(r);
        }
    }
}

TEST(YoukenAttr, HashesUseOneToY) {
    const QString h = NewYoukenHash();
    ASSERT_EQ(h.size(), 10);
    // Codes 49 to 121 are the characters '1' to 'y'.
    for (QChar c : h)
        EXPECT_TRUE(c.unicode() >= 49 && c.unicode() <= 121) << int(c.unicode());
}

TEST(YoukenAttr, ColoursFollowTheRule) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    OneData r;
    YoukenAttr placed;
    placed.Left = 1;
    placed.Top = 2;
    placed.Posted = 1;
    r.Kakutyou = MakeKakutyou(placed);
    // On a fresh profile a new errand takes the memo's own default colours.
    ApplyYoukenColors(r);
    YoukenAttr a = ParseKakutyou(r.Kakutyou);
    EXPECT_EQ(a.ForeColor, 0x40);
    EXPECT_EQ(a.BackColor, 0xFFFFFF);
    // saveDataSetting stores colours as decimal text: 16777215 is 0xFFFFFF. The rule copies them
    // in but leaves Left, Top and Posted alone, and it gives the record a ten-character Mark equal
    // to the hash in the text.
    saveDataSetting(QStringLiteral("Back"), QStringLiteral("255"));
    saveDataSetting(QStringLiteral("Fore"), QStringLiteral("16777215"));
    ApplyYoukenColors(r);
    a = ParseKakutyou(r.Kakutyou);
    EXPECT_EQ(a.BackColor, 255);
    EXPECT_EQ(a.ForeColor, 0xFFFFFF);
    EXPECT_EQ(a.Left, 1);
    EXPECT_EQ(a.Top, 2);
    EXPECT_EQ(a.Posted, 1);
    EXPECT_EQ(r.Mark.size(), 10);
    EXPECT_EQ(a.Hash, r.Mark);
    const QString keep = r.Mark;
    ApplyYoukenColors(r);
    EXPECT_EQ(r.Mark, keep) << "a hash once given stays";

    // With UseOriginSetting set, the saved Back and Fore above no longer decide: the colours come
    // out as fore 0 and back 0x0FFFFF.
    WriteIniValue(QStringLiteral("ExpYouken"), QStringLiteral("UseOriginSetting"), QStringLiteral("True"));
    ApplyYoukenColors(r);
    a = ParseKakutyou(r.Kakutyou);
    EXPECT_EQ(a.ForeColor, 0);
    EXPECT_EQ(a.BackColor, 0x0FFFFF);

    WriteIniValue(QStringLiteral("ExpYouken"), QStringLiteral("RondomColor"), QStringLiteral("True"));
    // A back brilliance of 255 makes the random back colour come out the same every time, so the
    // check stays deterministic.
    WriteIniValue(QStringLiteral("ExpYouken"), QStringLiteral("RondomBackBrilliance"), QStringLiteral("255"));
    ApplyYoukenColors(r);
    EXPECT_EQ(ParseKakutyou(r.Kakutyou).BackColor, 0xFFFFFF) << "full brilliance is white";
}

// Numbers in an attribute text or in the colour keys that no integer holds
// (a damaged or hand-edited file) read as the nearest one, never undefined
// (found by the attribute-file fuzzer).
TEST(YoukenAttr, NumbersPastTheirRangeAreClamped) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    WriteIniValue(QStringLiteral("ExpYouken"), QStringLiteral("UseOriginSetting"), QStringLiteral("True"));
    WriteIniValue(QStringLiteral("ExpYouken"), QStringLiteral("ForeColor"), QStringLiteral("1e+40"));
    OneData r;
    // The text is 24 zeros, then "1e+040" in the Posted column, then 36 spaces for Icon, date and
    // hash (66 characters). Even with ForeColor "1e+40" in the ini, the rewritten text keeps its
    // length, and Posted reads as 999999, the largest value six characters hold.
    r.Kakutyou = QString(24, QLatin1Char('0')) + QStringLiteral("1e+040") + QString(36, QLatin1Char(' '));
    ApplyYoukenColors(r);
    const YoukenAttr a = ParseKakutyou(r.Kakutyou);
    EXPECT_EQ(a.Posted, 999999) << r.Kakutyou.toStdString();
    EXPECT_EQ(r.Kakutyou.size(), 66);
}

TEST(YoukenAttr, ErrandFilesCarryAttributesInTheUserFolder) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    // The errand file sits in a shared folder, while its attributes go to the current user's
    // folder under the same base name with the .prp extension.
    QDir().mkpath(env.programFolder() + QStringLiteral("shared"));
    DATACLASS file;
    file.SETUP(QStringLiteral("共用の用件"), QStringLiteral("Official.you"),
               env.programFolder() + QStringLiteral("shared"), 0, kTypeErrands);
    for (const char* text : {"牛乳を買う", "電話する"}) {
        auto r = std::make_shared<OneData>();
        r->Naiyou = QString::fromUtf8(text);
        // Colours and a hash are set before each record is added, so the attribute file has
        // something to key each errand by.
        ApplyYoukenColors(*r);
        file.addLoadedRecord(r);
    }
    YoukenAttr posted = ParseKakutyou(file.ColData.at(1)->Kakutyou);
    posted.Posted = 1;
    posted.Left = 600;
    file.ColData.at(1)->Kakutyou = MakeKakutyou(posted);
    ASSERT_EQ(file.SaveData(), 0);
    EXPECT_EQ(youkenAttrPath(QStringLiteral("Official.you")),
              env.programFolder() + QStringLiteral("u/Official.prp"));
    // After the save, the attribute file holds two CRLF-ended lines, one per errand.
    EXPECT_EQ(env.readFile(QStringLiteral("u/Official.prp")).count("\r\n"), 2);

    DATACLASS again;
    // A fresh file set up from the first one's SymbolName, Filename and FileLocate reads the
    // errands and the user's attributes, so Posted and Left of the second errand come back.
    again.SETUP(file.SymbolName, file.Filename, file.FileLocate, 0, kTypeErrands);
    ASSERT_EQ(again.LoadData(), 0);
    ASSERT_EQ(again.ColData.count(), 2);
    EXPECT_EQ(again.ColData.at(0)->Naiyou, QStringLiteral("牛乳を買う"));
    EXPECT_EQ(ParseKakutyou(again.ColData.at(1)->Kakutyou).Posted, 1);
    EXPECT_EQ(ParseKakutyou(again.ColData.at(1)->Kakutyou).Left, 600);

    // Two errands that share a hash (a record copied by hand) each keep
    // their own attributes through a save (found by fuzzing).
    again.ColData.at(0)->Mark = again.ColData.at(1)->Mark;
    YoukenAttr first = ParseKakutyou(again.ColData.at(0)->Kakutyou);
    first.Hash = again.ColData.at(1)->Mark;
    first.Left = 300;
    again.ColData.at(0)->Kakutyou = MakeKakutyou(first);
    // After this save and a third load, each errand still gets its own Left, 300 and 600.
    ASSERT_EQ(again.SaveData(), 0);
    DATACLASS third;
    third.SETUP(file.SymbolName, file.Filename, file.FileLocate, 0, kTypeErrands);
    ASSERT_EQ(third.LoadData(), 0);
    EXPECT_EQ(ParseKakutyou(third.ColData.at(0)->Kakutyou).Left, 300);
    EXPECT_EQ(ParseKakutyou(third.ColData.at(1)->Kakutyou).Left, 600);

    // Another user has no attribute file yet: the errands keep their hashes and get colours.
    env.useUser(QStringLiteral("other"));
    DATACLASS theirs;
    theirs.SETUP(file.SymbolName, file.Filename, file.FileLocate, 0, kTypeErrands);
    ASSERT_EQ(theirs.LoadData(), 0);
    EXPECT_EQ(theirs.ColData.at(1)->Mark, file.ColData.at(1)->Mark);
    // Loading alone does not create the other user's attribute file.
    EXPECT_FALSE(QFile::exists(env.programFolder() + QStringLiteral("other/Official.prp")));
}

} // namespace
} // namespace rupa
