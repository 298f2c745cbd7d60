/*
 * Checks how ResolveListFolder picks the folder holding the data file lists. By default it is the
 * user's own folder; a remote folder named in the user's rctrl.dat takes its place, and that
 * folder's FLocate.dat and YFLocate.dat are copied into BackUp. Those BackUp copies stand in when
 * the remote folder cannot be reached. firstItemOf, which reads the control file's first item, is
 * checked on its own.
 */
#include "data/list_folder.h"

#include "app/globals.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace rupa {
namespace {

TEST(ListFolder, FirstItemStopsAtCommaOrLineEnd) {
    // A quoted item loses its quotes and ends at the comma, an unquoted one ends at CR LF, and a
    // leading comma or empty input gives an empty string.
    EXPECT_EQ(firstItemOf(QStringLiteral("\"//srv/share/\",1\r\nx")), QStringLiteral("//srv/share/"));
    EXPECT_EQ(firstItemOf(QStringLiteral("C:\\data\\\r\n")), QStringLiteral("C:\\data\\"));
    EXPECT_EQ(firstItemOf(QStringLiteral(",x")), QString());
    EXPECT_EQ(firstItemOf(QString()), QString());
}

TEST(ListFolder, UserFolderWithoutControlFile) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    const ListFolderResult r = ResolveListFolder();
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.remote);
    EXPECT_EQ(r.folder, env.programFolder() + QStringLiteral("u/"));
}

TEST(ListFolder, EmptyFirstItemDeletesTheControlFile) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    // A control file whose first item is empty is removed, and the user folder stays in use.
    env.writeFile(QStringLiteral("u/rctrl.dat"), "\r\n");
    const ListFolderResult r = ResolveListFolder();
    EXPECT_EQ(r.folder, env.programFolder() + QStringLiteral("u/"));
    EXPECT_FALSE(QFile::exists(env.programFolder() + QStringLiteral("u/rctrl.dat")));
}

TEST(ListFolder, RemoteFolderIsUsedAndItsListsCopiedToBackUp) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    env.writeFile(QStringLiteral("share/FLocate.dat"), "Schedule.his\r\n");
    env.writeFile(QStringLiteral("share/YFLocate.dat"), "Personal.you\r\n");
    QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp"));
    // Written by a Windows machine: backslashes, no case care.
    const QString remote = env.programFolder() + QStringLiteral("SHARE");
    env.writeFile(QStringLiteral("u/rctrl.dat"), ("\"" + remote.toUtf8() + "\"\r\n"));
    const ListFolderResult r = ResolveListFolder();
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.remote);
    EXPECT_EQ(r.folder, remote + QLatin1Char('/'));
    EXPECT_EQ(env.readFile(QStringLiteral("u/BackUp/FLocate.dat")), QByteArray("Schedule.his\r\n"));
    EXPECT_EQ(env.readFile(QStringLiteral("u/BackUp/YFLocate.dat")), QByteArray("Personal.you\r\n"));
}

TEST(ListFolder, UnreachableShareFallsBackOnBackUpOrEnds) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    env.writeFile(QStringLiteral("u/rctrl.dat"), "/no/such/share/\r\n");
    ListFolderResult r = ResolveListFolder();
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(env.box().shown.size(), 1);
    EXPECT_EQ(env.box().shown[0].request.icon, platform::MsgIcon::Critical);
    EXPECT_EQ(
        env.box().shown[0].request.text,
        QStringLiteral(
            "データファイルの位置を指定するファイルが置かれているはずのフォルダにアクセスできません。\r\n"
            "そのファイルのバックアップも用意できていません。\r\n"
            "一度ネットワークにつながった状態でソフトをを起動してからご使用ください。"));

    // Once BackUp holds both lists, the same unreachable share no longer ends the start, and
    // BackUp itself becomes the list folder.
    env.writeFile(QStringLiteral("u/BackUp/FLocate.dat"), "a\r\n");
    env.writeFile(QStringLiteral("u/BackUp/YFLocate.dat"), "b\r\n");
    r = ResolveListFolder();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.folder, env.programFolder() + QStringLiteral("u/BackUp/"));
}

} // namespace
} // namespace rupa
