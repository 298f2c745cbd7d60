#include "app/ini_file.h"

#include "app/globals.h"
#include "support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>

namespace rupa {
namespace {

TEST(IniFile, MissingValueReturnsDefaultAndWritesItBack) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    env.writeFile(QStringLiteral("u/Rupa.ini"), "[Other]\r\nx=1\r\n");
    EXPECT_EQ(ReadIniValue(QStringLiteral("Setting"), QStringLiteral("ClearTimeLong"), QStringLiteral("45")),
              QStringLiteral("45"));
    EXPECT_EQ(env.readFile(QStringLiteral("u/Rupa.ini")),
              QByteArray("[Other]\r\nx=1\r\n\r\n[Setting]\r\nClearTimeLong=45\r\n"));
    // Now it is there, and a second read changes nothing.
    EXPECT_EQ(ReadIniValue(QStringLiteral("Setting"), QStringLiteral("ClearTimeLong"), QStringLiteral("99")),
              QStringLiteral("45"));
}

TEST(IniFile, NamesMatchWithoutCaseAndValuesAreTrimmed) {
    test::TestEnv env;
    env.writeFile(QStringLiteral("grp/alldata.ini"),
                  test::cp932("[IconData]\r\n AdvancedIcon = 1 \r\nIcon=顔.ico\r\n[Next]\r\nIcon=other\r\n"));
    EXPECT_EQ(ReadIniValue(QStringLiteral("icondata"), QStringLiteral("ADVANCEDICON"), QStringLiteral("0"),
                           gAllDataIni),
              QStringLiteral("1"));
    EXPECT_EQ(readIni(gAllDataIni, QStringLiteral("IconData"), QStringLiteral("Icon")).value,
              QStringLiteral("顔.ico"));
    EXPECT_FALSE(readIni(gAllDataIni, QStringLiteral("IconData"), QStringLiteral("Icon1")).found);
}

TEST(IniFile, WriteReplacesOrAddsInsideTheSection) {
    test::TestEnv env;
    env.writeFile(QStringLiteral("a.ini"), "[A]\r\nk=1\r\n\r\n[B]\r\nz=2\r\n");
    const QString file = env.programFolder() + QStringLiteral("a.ini");
    ASSERT_TRUE(WriteIniValue(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("9"), file));
    ASSERT_TRUE(WriteIniValue(QStringLiteral("A"), QStringLiteral("n"), QStringLiteral("値"), file));
    EXPECT_EQ(env.readFile(QStringLiteral("a.ini")), test::cp932("[A]\r\nK=9\r\nn=値\r\n\r\n[B]\r\nz=2\r\n"));
    // A new file is created; a missing folder is a failure, not a crash.
    EXPECT_TRUE(WriteIniValue(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"),
                              env.programFolder() + QStringLiteral("new.ini")));
    EXPECT_EQ(env.readFile(QStringLiteral("new.ini")), QByteArray("[S]\r\nk=v\r\n"));
    EXPECT_FALSE(WriteIniValue(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"),
                               env.programFolder() + QStringLiteral("gone/x.ini")));
    EXPECT_EQ(ReadIniValue(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d"),
                           env.programFolder() + QStringLiteral("gone/x.ini")),
              QStringLiteral("d"));
}

TEST(IniFile, ValuesAreCutToTheirByteLimits) {
    test::TestEnv env;
    const QString longValue = QString(200, QChar(0x3042)); // 400 bytes in CP932
    const QString file = env.programFolder() + QStringLiteral("l.ini");
    ASSERT_TRUE(
        WriteIniValue(QStringLiteral("S"), QStringLiteral("k"), longValue + QStringLiteral("x"), file));
    EXPECT_EQ(ReadIniValue(QStringLiteral("S"), QStringLiteral("k"), QString(), file),
              QString(127, QChar(0x3042)));
    EXPECT_EQ(ReadWinIniValue(file, QStringLiteral("S"), QStringLiteral("k"), QString()),
              QString(63, QChar(0x3042)));
    EXPECT_EQ(ReadWinIniValue(file, QStringLiteral("S"), QStringLiteral("none"), QStringLiteral("(なし)")),
              QStringLiteral("(なし)"));
}

} // namespace
} // namespace rupa
