/*
 * Tests string, number and date helpers whose cases fix exact rules. Val reads a leading number,
 * with blanks, hex and octal; rounding sends halves to even; Str puts a blank before numbers that
 * are not negative; Mid, Left and Right count from one. Day serials count from 1899-12-30, and
 * flag text is read from fixed words and numbers.
 */
#include "app/vb.h"

#include "support/row_name.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

struct ValCase {
    const char* name;
    const char* text;
    double value;
};

class ValTest : public ::testing::TestWithParam<ValCase> {};

TEST_P(ValTest, ReadsTheLeadingNumber) {
    EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(GetParam().text)), GetParam().value) << GetParam().text;
}

// Val skips blanks among the digits, stops at the first other character, and reads &H and &O
// prefixes. Four hex digits are taken as a signed 16-bit number, so &HFFFF gives -1, while six
// digits give 16777215. Full-width digits do not count as digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, ValTest,
    ::testing::Values(ValCase{"Empty", "", 0}, ValCase{"Letters", "abc", 0},
                      ValCase{"LeadingBlank", " 15", 15}, ValCase{"DigitsThenLetters", "12abc", 12},
                      ValCase{"BlanksBetweenDigits", " 1 2", 12}, ValCase{"Negative", "-45", -45},
                      ValCase{"Decimal", "4.5x", 4.5}, ValCase{"Exponent", "1e3", 1000},
                      ValCase{"Hex", "&H10", 16}, ValCase{"LowerCaseHexWithZeros", "&h0000040", 64},
                      ValCase{"HexSixteenBitIsNegative", "&HFFFF", -1},
                      ValCase{"HexTwentyFourBit", "&HFFFFFF", 16777215}, ValCase{"Octal", "&O17", 15},
                      ValCase{"SignAlone", "-", 0}, ValCase{"TrailingPoint", "3.", 3},
                      ValCase{"FullWidthDigits", "１２", 0}),
    test::RowName());

TEST(Vb, RoundsHalvesToEven) {
    // A half goes to the even neighbour: 44.5 gives 44, 45.5 gives 46, and -0.5 gives 0.
    EXPECT_EQ(roundHalfEven(44.5), 44);
    EXPECT_EQ(roundHalfEven(45.5), 46);
    EXPECT_EQ(roundHalfEven(-0.5), 0);
    // A value beyond int's range clamps to int's maximum instead of wrapping.
    EXPECT_EQ(roundHalfEven(1e20), std::numeric_limits<int>::max());
    // ValInt rounds the same way: 7.5 goes to the even 8.
    EXPECT_EQ(ValInt(QStringLiteral("7.5")), 8);
}

TEST(Vb, StrPutsOneBlankBeforeNonNegativeNumbers) {
    // A number that is not negative gets one leading blank in place of a sign, so it takes the
    // same width as a negative one.
    EXPECT_EQ(Str(1), QStringLiteral(" 1"));
    EXPECT_EQ(Str(2000), QStringLiteral(" 2000"));
    EXPECT_EQ(Str(0), QStringLiteral(" 0"));
    EXPECT_EQ(Str(-3), QStringLiteral("-3"));
}

TEST(Vb, MidLeftRightCountFromOne) {
    const QString code = QStringLiteral("Tei 10: 15");
    // Positions count from 1: start 4 with length 3 takes " 10".
    EXPECT_EQ(Mid(code, 4, 3), QStringLiteral(" 10"));
    EXPECT_EQ(Mid(code, 9), QStringLiteral("15"));
    // A start past the end gives an empty string, and so does a negative length given to Left.
    EXPECT_EQ(Mid(code, 40, 2), QString());
    EXPECT_EQ(Left(code, 3), QStringLiteral("Tei"));
    EXPECT_EQ(Right(code, 2), QStringLiteral("15"));
    EXPECT_EQ(Left(code, -1), QString());
}

TEST(Vb, DaySerialsCountFrom18991230) {
    EXPECT_EQ(daySerial(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(daySerial(QDate(2000, 1, 1)), 36526);
    EXPECT_EQ(daySerial(QDate(1972, 12, 31)), 26664);
    EXPECT_EQ(daySerial(QDate(2100, 3, 10)), 73119);
    // A round trip every 997 days, from before serial 0 to past the year 2100.
    for (qint64 s = -1000; s < 80000; s += 997)
        EXPECT_EQ(daySerial(dateFromSerial(s)), s);
}

TEST(Vb, FlagsAcceptWordsAndNumbers) {
    EXPECT_TRUE(flagValue(QStringLiteral("True")));
    EXPECT_TRUE(flagValue(QStringLiteral("-1")));
    EXPECT_TRUE(flagValue(QStringLiteral("1")));
    EXPECT_FALSE(flagValue(QStringLiteral("False")));
    EXPECT_FALSE(flagValue(QStringLiteral("0")));
    // Empty text is false.
    EXPECT_FALSE(flagValue(QString()));
    EXPECT_FALSE(flagValue(QStringLiteral("true"))); // fixed words are case-sensitive
}

} // namespace
} // namespace rupa
