#include "app/paths.h"

#include "support/test_env.h"

#include <QDir>
#include <gtest/gtest.h>

namespace rupa {
namespace {

TEST(Paths, TrailingSlashAndSeparators) {
    EXPECT_EQ(withTrailingSlash(QStringLiteral("C:\\Prog")), QStringLiteral("C:/Prog/"));
    EXPECT_EQ(withTrailingSlash(QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
    EXPECT_EQ(withTrailingSlash(QStringLiteral("/a//")), QStringLiteral("/a/"));
    EXPECT_EQ(withTrailingSlash(QString()), QString());
    EXPECT_EQ(normalizeSeparators(QStringLiteral("grp\\alldata.ini")), QStringLiteral("grp/alldata.ini"));
}

TEST(Paths, FindsNamesWithoutRegardToCase) {
    test::TestEnv env;
    env.writeFile(QStringLiteral("User/BackUp/FLocate.dat"), "x");
    const QString base = env.programFolder();
    EXPECT_EQ(resolvePath(base + QStringLiteral("user/backup/Flocate.dat")),
              base + QStringLiteral("User/BackUp/FLocate.dat"));
    EXPECT_EQ(resolvePath(base + QStringLiteral("USER\\BACKUP\\")), base + QStringLiteral("User/BackUp/"));
    EXPECT_TRUE(fileExists(base + QStringLiteral("user/backup/flocate.DAT")));
    EXPECT_FALSE(fileExists(base + QStringLiteral("user/backup")));
    EXPECT_TRUE(folderExists(base + QStringLiteral("user/backup")));
    // A missing name keeps the rest of the path as given.
    EXPECT_EQ(resolvePath(base + QStringLiteral("user/None/x.dat")),
              base + QStringLiteral("user/None/x.dat"));
}

} // namespace
} // namespace rupa
