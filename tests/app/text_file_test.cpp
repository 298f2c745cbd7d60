#include "app/text_file.h"

#include "support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>

namespace rupa {
namespace {

TEST(TextFile, WritesExactCp932BytesWithCrLf) {
    test::TestEnv env;
    const QString path = env.programFolder() + QStringLiteral("t.txt");
    ASSERT_TRUE(writeTextLines(path, {QStringLiteral("～①髙"), QString(), QStringLiteral("a")}));
    const QByteArray expected = QByteArray("\x81\x60\x87\x40\xFB\xFC\r\n\r\na\r\n");
    EXPECT_EQ(env.readFile(QStringLiteral("t.txt")), expected);

    const TextReadResult back = readTextFile(path);
    ASSERT_TRUE(back.ok());
    EXPECT_FALSE(back.invalidBytes);
    EXPECT_EQ(back.text, QStringLiteral("～①髙\r\n\r\na\r\n"));
}

TEST(TextFile, SplitsLinesKeepingEmptyOnes) {
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\nb\r\n")), (QStringList{"a", "", "b"}));
    EXPECT_EQ(splitLines(QStringLiteral("a\nb")), (QStringList{"a", "b"}));
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\n")), (QStringList{"a", ""}));
    EXPECT_TRUE(splitLines(QString()).isEmpty());
}

TEST(TextFile, ReportsWhatWentWrong) {
    test::TestEnv env;
    EXPECT_EQ(readTextFile(env.programFolder() + QStringLiteral("missing.txt")).error, FileError::NotFound);
    EXPECT_EQ(readTextFile(env.programFolder() + QStringLiteral("grp")).error, FileError::IsDirectory);

    env.writeFile(QStringLiteral("bad.txt"), QByteArray("ok\xFF\x81", 4));
    const TextReadResult bad = readTextFile(env.programFolder() + QStringLiteral("bad.txt"));
    EXPECT_TRUE(bad.ok());
    EXPECT_TRUE(bad.invalidBytes);
    EXPECT_TRUE(bad.text.startsWith(QStringLiteral("ok")));

    EXPECT_FALSE(
        writeTextFile(env.programFolder() + QStringLiteral("no/such/folder/x.txt"), QStringLiteral("x")));
}

TEST(TextFile, AtomicWriteReplacesWholeFile) {
    test::TestEnv env;
    const QString path = env.programFolder() + QStringLiteral("r.txt");
    ASSERT_TRUE(writeTextFile(path, QStringLiteral("long old content\r\n")));
    ASSERT_TRUE(writeTextFile(path, QStringLiteral("new\r\n")));
    EXPECT_EQ(env.readFile(QStringLiteral("r.txt")), QByteArray("new\r\n"));
}

} // namespace
} // namespace rupa
