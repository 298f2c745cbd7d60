/*
 * Tests reading and writing INI values. Missing keys fall back to a default that is written back,
 * section and key names match without case, values are trimmed and cut to byte limits, files are
 * CP932, and a file that cannot be read is left untouched. Each test builds its files in a TestEnv
 * and compares raw bytes, so line ends, blank lines and encoding are checked exactly.
 */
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
    // With no file named, ReadIniValue works on the current user's Rupa.ini. The new section is
    // appended after a blank line, with CRLF line ends.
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
    // Section and key are asked for in other cases than the file uses, and the spaces around the
    // key and the value are dropped.
    EXPECT_EQ(ReadIniValue(QStringLiteral("icondata"), QStringLiteral("ADVANCEDICON"), QStringLiteral("0"),
                           gAllDataIni),
              QStringLiteral("1"));
    // Icon is taken from IconData, not from the later Next section with the same key.
    EXPECT_EQ(readIni(gAllDataIni, QStringLiteral("IconData"), QStringLiteral("Icon")).value,
              QStringLiteral("顔.ico"));
    EXPECT_FALSE(readIni(gAllDataIni, QStringLiteral("IconData"), QStringLiteral("Icon1")).found);
}

TEST(IniFile, WriteReplacesOrAddsInsideTheSection) {
    test::TestEnv env;
    env.writeFile(QStringLiteral("a.ini"), "[A]\r\nk=1\r\n\r\n[B]\r\nz=2\r\n");
    const QString file = env.programFolder() + QStringLiteral("a.ini");
    // The key matches without case but is written back with the new case K. The new key n goes
    // after A's last key, before the blank line.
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

#include "platform/file_io.h"

#include <cerrno>

namespace rupa {
namespace {

using platform::FileFaults;
using platform::FileOp;

// A file the program could not read (permission, I/O error) is never written
// over by what little a start sets: the defaults live in memory, the user
// hears about it once, and the next clean read goes on as usual.
TEST(IniFile, AFileThatCannotBeReadIsNeverRewritten) {
    const QByteArray original =
        test::cp932("[Setting]\r\nClearTimeLong=30\r\n\r\n[CheckBeforeEnd]\r\nUseCheck=True\r\n\r\n"
                    "[Memo]\r\nColor=255\r\n\r\n[Other]\r\n名前=値\r\n");
    // Two cases: the file cannot be opened (EACCES), or it opens but the read fails (EIO).
    for (const auto& [op, error] : {std::pair{FileOp::Open, EACCES}, std::pair{FileOp::Read, EIO}}) {
        test::TestEnv env;
        env.useUser(QStringLiteral("u"));
        env.writeFile(QStringLiteral("u/Rupa.ini"), original);
        platform::ScopedFileFaults faults;
        // The fault is armed again before each of the three calls, so every one of them meets a
        // failure.
        FileFaults::failAt(op, 1, error);
        // Timer is not in the file. On a failed read the default comes back and is not written.
        EXPECT_EQ(ReadIniValue(QStringLiteral("Timer"), QStringLiteral("Minutes"), QStringLiteral("45")),
                  QStringLiteral("45"));
        FileFaults::failAt(op, 1, error);
        EXPECT_EQ(
            ReadIniValue(QStringLiteral("Setting"), QStringLiteral("ClearTimeLong"), QStringLiteral("45")),
            QStringLiteral("45"));
        FileFaults::failAt(op, 1, error);
        // The write also fails instead of rewriting the file from an empty read.
        EXPECT_FALSE(WriteIniValue(QStringLiteral("Memo"), QStringLiteral("Color"), QStringLiteral("0")));
        EXPECT_EQ(env.readFile(QStringLiteral("u/Rupa.ini")), original);
        // Three failures give a single message, which names the path and the error text.
        ASSERT_EQ(env.box().texts().size(), 1) << "told once per file";
        const QString told = env.box().texts().first();
        EXPECT_TRUE(told.contains(gIniPath)) << told.toStdString();
        EXPECT_TRUE(told.contains(platform::describeFileError(error))) << told.toStdString();

        // Once it reads again, the default goes in beside everything else.
        FileFaults::clear();
        EXPECT_EQ(ReadIniValue(QStringLiteral("Timer"), QStringLiteral("Minutes"), QStringLiteral("45")),
                  QStringLiteral("45"));
        // After clear, the missing key is appended after a blank line, and every earlier byte
        // stays as it was.
        EXPECT_EQ(env.readFile(QStringLiteral("u/Rupa.ini")), original + "\r\n[Timer]\r\nMinutes=45\r\n");
    }
}

// Lines the program does not change keep their bytes: text that is not
// valid CP932, bare LF line ends, a last line without an end.
TEST(IniFile, LinesItDoesNotChangeKeepTheirBytes) {
    test::TestEnv env;
    const QByteArray before = "[A]\r\nk=1\r\nraw=\x82\xA0\xFF\x80 x\r\n; note\n[B]\nz=\xE9t\xE9";
    env.writeFile(QStringLiteral("b.ini"), before);
    const QString file = env.programFolder() + QStringLiteral("b.ini");
    ASSERT_TRUE(WriteIniValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("9"), file));
    ASSERT_TRUE(WriteIniValue(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("あ"), file));
    // k is changed in place. y is added after B's last line, which first gets the CRLF it lacked,
    // and only the new line is encoded as CP932.
    EXPECT_EQ(env.readFile(QStringLiteral("b.ini")),
              "[A]\r\nk=9\r\nraw=\x82\xA0\xFF\x80 x\r\n; note\n[B]\nz=\xE9t\xE9\r\n" +
                  test::cp932("y=あ\r\n"));
}

} // namespace
} // namespace rupa
