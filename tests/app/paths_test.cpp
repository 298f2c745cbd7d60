/*
 * Tests the path helpers: adding a trailing slash, converting paths a Windows install stored, and
 * looking up names on disk without regard to case. The table cases run each path shape through
 * fromStoredPath, withTrailingSlash and resolvePath together. That shows a backslash is converted
 * only by fromStoredPath and is left alone by the other two. The disk tests build a real program
 * folder through test::TestEnv. They then look names up there in other letter cases, including
 * when the program folder's own name holds a backslash.
 */
#include "app/paths.h"

#include "support/test_env.h"

#include <QDir>
#include <gtest/gtest.h>

namespace rupa {
namespace {

TEST(Paths, TrailingSlash) {
    EXPECT_EQ(withTrailingSlash(QStringLiteral("/a/b")), QStringLiteral("/a/b/"));
    EXPECT_EQ(withTrailingSlash(QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
    // Doubled slashes at the end collapse to one, so "/a//" gives "/a/" and not "/a//".
    EXPECT_EQ(withTrailingSlash(QStringLiteral("/a//")), QStringLiteral("/a/"));
    // An empty path stays empty instead of becoming the root "/".
    EXPECT_EQ(withTrailingSlash(QString()), QString());
}

// "\\" is a separator only in a stored path Windows wrote; in a Linux path it
// is part of a folder's name. Joining and finding never convert: a path the
// system gives is used as given.
struct PathShape {
    const char* name;
    QString path;
    QString stored; // what fromStoredPath makes of it
};

// gtest calls PrintTo to show a parameter in failure output; printing only the name keeps that
// output short instead of a dump of the struct's bytes.
void PrintTo(const PathShape& c, std::ostream* os) {
    *os << c.name;
}

class PathShapes : public ::testing::TestWithParam<PathShape> {};

TEST_P(PathShapes, ConvertOnlyWhatWindowsWrote) {
    const PathShape& c = GetParam();
    EXPECT_EQ(fromStoredPath(c.path), c.stored);
    // withTrailingSlash may only append, so its result must begin with the input unchanged,
    // backslashes included.
    EXPECT_TRUE(withTrailingSlash(c.path).startsWith(c.path));
    // With no matching entry on disk, resolvePath must hand back its input as is; any conversion
    // of backslashes would show here as a mismatch.
    EXPECT_EQ(resolvePath(c.path), c.path); // nothing by these names exists
}

// The last argument names each instance after its name field, e.g.
// Paths/PathShapes.ConvertOnlyWhatWindowsWrote/Drive.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathShapes,
    ::testing::Values(
        PathShape{"LinuxFolderWithBackslash", QStringLiteral("/nonexistent/my\\app/pf/"),
                  QStringLiteral("/nonexistent/my\\app/pf/")},
        PathShape{"Drive", QStringLiteral("C:\\Rupa\\data\\"), QStringLiteral("C:/Rupa/data/")},
        PathShape{"DriveMixed", QStringLiteral("D:/Rupa\\data"), QStringLiteral("D:/Rupa/data")},
        PathShape{"Share", QStringLiteral("\\\\server\\share\\x"), QStringLiteral("//server/share/x")},
        PathShape{"StoredRelative", QStringLiteral("data\\sub"), QStringLiteral("data/sub")},
        PathShape{"PlainLinux", QStringLiteral("/nonexistent/pf/"), QStringLiteral("/nonexistent/pf/")}),
    [](const ::testing::TestParamInfo<PathShape>& info) { return std::string(info.param.name); });

TEST(Paths, FindsNamesWithoutRegardToCase) {
    test::TestEnv env;
    env.writeFile(QStringLiteral("User/BackUp/FLocate.dat"), "x");
    const QString base = env.programFolder();
    // Each segment is matched to the entry on disk, so the lower-case spelling comes back with the
    // real letters of every folder and of the file.
    EXPECT_EQ(resolvePath(base + QStringLiteral("user/backup/Flocate.dat")),
              base + QStringLiteral("User/BackUp/FLocate.dat"));
    // A stored Windows folder path is converted first and then resolved; its trailing slash is
    // kept on the result.
    EXPECT_EQ(resolvePath(base + fromStoredPath(QStringLiteral("USER\\BACKUP\\"))),
              base + QStringLiteral("User/BackUp/"));
    EXPECT_TRUE(fileExists(base + QStringLiteral("user/backup/flocate.DAT")));
    // fileExists is false for a folder even when the name matches; folderExists is the call that
    // accepts it.
    EXPECT_FALSE(fileExists(base + QStringLiteral("user/backup")));
    EXPECT_TRUE(folderExists(base + QStringLiteral("user/backup")));
    // A missing name keeps the rest of the path as given.
    EXPECT_EQ(resolvePath(base + QStringLiteral("user/None/x.dat")),
              base + QStringLiteral("user/None/x.dat"));
}

TEST(Paths, ProgramFolderWithBackslashIsFoundAsItIs) {
    // The program folder's own name holds a backslash, which must be found as a literal character
    // and not split into two folders.
    test::TestEnv env(QStringLiteral("my\\app/pf"));
    env.writeFile(QStringLiteral("User/FLocate.dat"), "x");
    const QString base = env.programFolder();
    EXPECT_EQ(resolvePath(base + QStringLiteral("user/flocate.dat")),
              base + QStringLiteral("User/FLocate.dat"));
    EXPECT_TRUE(fileExists(base + QStringLiteral("user/flocate.dat")));
    // The real name is already there, so only the slash is added and the backslash in the base
    // stays.
    EXPECT_EQ(withTrailingSlash(base + QStringLiteral("User")), base + QStringLiteral("User/"));
}

} // namespace
} // namespace rupa
