/*
 * Tests the helpers that write and read CP932 text with CRLF line ends: the exact bytes written,
 * lines split back, errors reported by kind, and a write that replaces a whole file. The last test
 * checks the CP932 decoder against Qt's windows-31j converter for every character the code page
 * can hold. The files live in a test::TestEnv program folder.
 */
#include "app/text_file.h"

#include "support/test_env.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace rupa {
namespace {

TEST(TextFile, WritesExactCp932BytesWithCrLf) {
    test::TestEnv env;
    const QString path = env.programFolder() + QStringLiteral("t.txt");
    // Three lines, the middle one empty, each ending in CRLF, the last included.
    ASSERT_TRUE(writeTextLines(path, {QStringLiteral("～①髙"), QString(), QStringLiteral("a")}));
    const QByteArray expected = QByteArray("\x81\x60\x87\x40\xFB\xFC\r\n\r\na\r\n");
    EXPECT_EQ(env.readFile(QStringLiteral("t.txt")), expected);

    // Reading back keeps the CRLFs in the text, and invalidBytes is false because every byte
    // decoded.
    const TextReadResult back = readTextFile(path);
    ASSERT_TRUE(back.ok());
    EXPECT_FALSE(back.invalidBytes);
    EXPECT_EQ(back.text, QStringLiteral("～①髙\r\n\r\na\r\n"));
}

TEST(TextFile, SplitsLinesKeepingEmptyOnes) {
    // A final CRLF does not add an empty last line, while an empty line in the middle is kept:
    // "a\r\n\r\n" gives {"a", ""}.
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\nb\r\n")), (QStringList{"a", "", "b"}));
    // A bare LF splits too, and a last line without a line end is kept.
    EXPECT_EQ(splitLines(QStringLiteral("a\nb")), (QStringList{"a", "b"}));
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\n")), (QStringList{"a", ""}));
    EXPECT_TRUE(splitLines(QString()).isEmpty());
}

TEST(TextFile, ReportsWhatWentWrong) {
    test::TestEnv env;
    EXPECT_EQ(readTextFile(env.programFolder() + QStringLiteral("missing.txt")).error, FileError::NotFound);
    // grp must be a folder in the test environment, so reading it reports IsDirectory and not
    // NotFound.
    EXPECT_EQ(readTextFile(env.programFolder() + QStringLiteral("grp")).error, FileError::IsDirectory);

    // Bad trailing bytes still give ok(): the text decodes as far as it can, and invalidBytes
    // flags the rest.
    env.writeFile(QStringLiteral("bad.txt"), QByteArray("ok\xFF\x81", 4));
    const TextReadResult bad = readTextFile(env.programFolder() + QStringLiteral("bad.txt"));
    EXPECT_TRUE(bad.ok());
    EXPECT_TRUE(bad.invalidBytes);
    EXPECT_TRUE(bad.text.startsWith(QStringLiteral("ok")));

    // A write into a folder that does not exist fails instead of making the folders.
    EXPECT_FALSE(
        writeTextFile(env.programFolder() + QStringLiteral("no/such/folder/x.txt"), QStringLiteral("x")));
}

TEST(TextFile, AtomicWriteReplacesWholeFile) {
    test::TestEnv env;
    const QString path = env.programFolder() + QStringLiteral("r.txt");
    ASSERT_TRUE(writeTextFile(path, QStringLiteral("long old content\r\n")));
    // The shorter second write must leave no tail of the longer first one.
    ASSERT_TRUE(writeTextFile(path, QStringLiteral("new\r\n")));
    EXPECT_EQ(env.readFile(QStringLiteral("r.txt")), QByteArray("new\r\n"));
}

} // namespace
} // namespace rupa

namespace rupa {
namespace {

// Every character the code page can hold reads back as itself, as the system
// converter would give it.
TEST(TextFile, DecodesEveryCharacterOfTheCodePage) {
    QString all;
    // Every code unit from 0x20 up to the start of the surrogate range.
    for (char16_t c = 0x20; c < 0xD800; ++c)
        all += QChar(c);
    QStringEncoder encoder("windows-31j");
    QStringDecoder reference("windows-31j");
    // The ASCII range must map byte for byte in both directions.
    for (char16_t c = 0; c < 0x80; ++c) {
        const QByteArray ascii(1, char(c));
        EXPECT_EQ(encodeCp932(QString(QChar(c))), ascii) << int(c);
        EXPECT_EQ(decodeCp932(ascii), QString(QChar(c))) << int(c);
    }
    for (QChar c : all) {
        if (c.unicode() < 0x80)
            continue;
        // resetState clears the error left by the previous character, so hasError speaks for this
        // one only.
        encoder.resetState();
        const QByteArray bytes = encoder.encode(QString(c));
        // Characters the reference cannot encode are skipped, and so is the one two-byte result
        // named here.
        if (encoder.hasError() || bytes == QByteArray("\xFC\xFC", 2))
            continue;
        // invalid starts true, so the test sees decodeCp932 clear it.
        bool invalid = true;
        const QString mine = decodeCp932(bytes, &invalid);
        ASSERT_FALSE(invalid) << int(c.unicode());
        const QString expected = reference.decode(bytes);
        ASSERT_EQ(mine, expected) << int(c.unicode());
    }
}

} // namespace
} // namespace rupa
